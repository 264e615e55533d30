#include "shell/form1.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace corvane {

Form1::Form1(Services &services, QWidget *parent) : QWidget(parent), m_services(services)
{
    setWindowTitle(kProductName);
    m_fileList.setHeaderText(QStringLiteral("Text File(s)"));
    m_results.setHeaderText(QStringLiteral("Results"));
    m_run = std::make_unique<ExtractionRun>(m_services, m_fileList, *this, m_results);

    auto *layout = new QVBoxLayout(this);
    ListView1 = new QTreeView(this);
    ListView1->setModel(&m_fileList);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    layout->addWidget(ListView1);
    Option1 = new QRadioButton(QStringLiteral("Find by text:"), this);
    Option1->setChecked(true);
    Text10 = new QLineEdit(QStringLiteral("two"), this);
    Option2 = new QRadioButton(QStringLiteral("Find by line number:"), this);
    Text3 = new QLineEdit(QStringLiteral("3"), this);
    Text1 = new QLineEdit(QStringLiteral("1"), this);
    Text2 = new QLineEdit(QStringLiteral("0"), this);
    Check1 = new QCheckBox(QStringLiteral("Include 'Find What' in results"), this);
    Check1->setChecked(true);
    for (QWidget *w : std::initializer_list<QWidget *>{Option1, Text10, Option2, Text3, Text1,
                                                      Text2, Check1})
        layout->addWidget(w);
    PushButton3 = new QPushButton(QStringLiteral("Start Extracting"), this);
    layout->addWidget(PushButton3);
    connect(PushButton3, &QPushButton::clicked, this, [this] { m_run->PushButton3_Click(); });
    ListView2 = new QTreeView(this);
    ListView2->setModel(&m_results);
    ListView2->setRootIsDecorated(false);
    ListView2->setUniformRowHeights(true);
    layout->addWidget(ListView2);
}

Form1::~Form1() = default;

bool Form1::option1() const { return Option1->isChecked(); }
bool Form1::option2() const { return Option2->isChecked(); }
QString Form1::text10() const { return Text10->text(); }
QString Form1::text3() const { return Text3->text(); }
QString Form1::text1() const { return Text1->text(); }
QString Form1::text2() const { return Text2->text(); }
int Form1::check1() const { return Check1->isChecked() ? 1 : 0; }
void Form1::setText1(const QString &text) { Text1->setText(text); }
void Form1::setText2(const QString &text) { Text2->setText(text); }
void Form1::setText10(const QString &text) { Text10->setText(text); }

} // namespace corvane
