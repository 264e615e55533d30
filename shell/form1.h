#pragma once
// The main window. Handlers are a few lines that hand off to the engine, the lists and the
// output commands; everything they need arrives through Services.
#include "engine/extractionrun.h"
#include "engine/resultsmodel.h"
#include "filelist/filelistmodel.h"
#include "platform/services.h"

#include <QWidget>
#include <memory>

class QLineEdit;
class QRadioButton;
class QCheckBox;
class QTreeView;
class QPushButton;

namespace corvane {

class Form1 : public QWidget, public OptionControls
{
    Q_OBJECT
public:
    explicit Form1(Services &services, QWidget *parent = nullptr);
    ~Form1() override;

    FileListModel &fileList() { return m_fileList; }
    ResultsModel &results() { return m_results; }
    ExtractionRun &run() { return *m_run; }

    bool option1() const override;
    bool option2() const override;
    QString text10() const override;
    QString text3() const override;
    QString text1() const override;
    QString text2() const override;
    int check1() const override;
    void setText1(const QString &text) override;
    void setText2(const QString &text) override;
    void setText10(const QString &text) override;

    QPushButton *PushButton3 = nullptr;

private:
    Services &m_services;
    FileListModel m_fileList;
    ResultsModel m_results;
    std::unique_ptr<ExtractionRun> m_run;
    QRadioButton *Option1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QLineEdit *Text10 = nullptr;
    QLineEdit *Text3 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QCheckBox *Check1 = nullptr;
    QTreeView *ListView1 = nullptr;
    QTreeView *ListView2 = nullptr;
};

} // namespace corvane
