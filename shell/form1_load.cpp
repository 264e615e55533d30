// Start-up of the window: its look, the pointers, the sample list, the columns and the
// options restored from the settings store, each step reported on its own when it fails.
#include "platform/numeric.h"
#include "platform/qt/cursorfile.h"
#include "shell/appshell.h"
#include "shell/form1.h"

#include "shell/listmenus.h"
#include "shell/samples.h"
#include "shell/skin.h"
#include "shell/tablelayout.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeView>

namespace corvane {

namespace {
const QString kHandFile = QStringLiteral("/HAND-M.CUR");
const QString kIconFile = QStringLiteral("/corvane.png");
constexpr int kColumnTwips = 7000;
} // namespace

void Form1::Form_Load()
{
    StepRunner steps(m_services.dialogs, formLocation(QStringLiteral("Form_Load")));
    const QString dir = m_services.programDir;
    steps.step(100, [&] { ApplySkin(*this, dir); });
    bool hasHand = false;
    steps.step(102, [&] { hasHand = FileExistsByDate(dir + kHandFile); });
    if (hasHand) {
        steps.step(104, [&] {
            m_hand = toCursor(readCursorFile(dir + kHandFile));
            emit handCursorLoaded(*m_hand);
        });
    }
    steps.step(108, [this] { recordSamplesIfNone(); });
    steps.step(128, [this] { recordSamplesIfNone(); });
    steps.step(130, [&] {
        setWindowTitle(kProductName);
        const QString icon = dir + kIconFile;
        if (QFileInfo(icon).isFile()) // QIcon would read a FIFO of that name for good
            setWindowIcon(QIcon(icon));
        m_services.appTitle = SetApplicationTitle(kProductName);
    });
    steps.step(132, [this] { m_fileList.setHeaderText(QStringLiteral("Text File(s)")); });
    steps.step(134, [this] { ListView1->header()->resizeSection(0, twips(kColumnTwips)); });
    steps.step(136, [this] { m_results.setHeaderText(kResultsHeader); });
    steps.step(138, [this] { ListView2->header()->resizeSection(0, twips(kColumnTwips)); });
    restoreOptions(steps);
    m_menus->restoreColumns();
    m_layout->restore();
}

// The sample list is recorded while the stored one reads empty.
void Form1::recordSamplesIfNone()
{
    if (m_services.settings.read(QStringLiteral("Snapshot"), QString()).isEmpty())
        RecordSampleList(m_services);
}

// Each restored value goes through the control, so its change handler writes it back; a value
// that does not convert leaves the control as it was.
void Form1::restoreOptions(StepRunner &steps)
{
    SettingsStore &store = m_services.settings;
    auto read = [&store](const char *key, const char *fallback) {
        return store.read(QLatin1String(key), QLatin1String(fallback));
    };
    auto whole = [&read](const char *key, const char *fallback) {
        return QString::number(toInt16(read(key, fallback)));
    };
    steps.step(140, [&] {
        const int value = toInt16(read("Check1", "1"));
        if (value < 0 || value > 2)
            throw StepFailure(QStringLiteral("Invalid property value"));
        Check1->setCheckState(value == 2 ? Qt::PartiallyChecked
                                         : (value == 1 ? Qt::Checked : Qt::Unchecked));
    });
    steps.step(142, [&] { Text1->setText(whole("Text1", "1")); });
    steps.step(144, [&] { Text2->setText(whole("Text2", "0")); });
    steps.step(146, [&] { Text3->setText(whole("Text3", "3")); });
    steps.step(148, [&] { Text10->setText(read("Text10", "two")); });
    steps.step(150, [&] { setOption(Option1, toBoolean(read("Option1", "1"))); });
    steps.step(152, [&] { setOption(Option2, toBoolean(read("Option2", "0"))); });
}

// Setting an option button clears its neighbour and fires its click; clearing one leaves the
// neighbour alone, so both can end up clear, as the stored values say.
void Form1::setOption(QRadioButton *button, bool value)
{
    if (button->isChecked() == value)
        return;
    if (value) {
        button->setChecked(true);
        return;
    }
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

} // namespace corvane
