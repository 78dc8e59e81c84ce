#pragma once
// The main window: bimester, entities, files, output folder, the "&Exportar" button and the run log.
#include "database/ClientDataSet.h"
#include "database/Connection.h"
#include "export/check/FileCheck.h"
#include "export/files/OutputFiles.h"
#include "export/run/ExportRun.h"
#include "export/run/RunSession.h"
#include "settings/Installation.h"

#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace lrf {

class TFrmConferencia;
class JobThread;
class InputBlock;
class QueuedExportSink;
class WindowExportSink;
struct JobOutcome;

class TFrmPrincipalLRF : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs FormCreate: the start-up checks and the connection. `executableFolder`
    // is where the driver file is looked for.
    explicit TFrmPrincipalLRF(const std::string& executableFolder = ExecutableFolder(),
                              QWidget* parent = nullptr);
    ~TFrmPrincipalLRF() override;

    // False when a start-up check failed and the operator was told the program ends: never show it then.
    bool StartedUp() const { return startedUp_; }
    // True from a press of "&Exportar" until its run has ended and the window takes input again.
    bool Exporting() const;

    // The components, named as the window knows them.
    QFrame* Panel1;
    QGroupBox* GroupBox3;
    QComboBox* cbBimestre;
    QLabel* Label1;
    QListWidget* Lista;
    QToolButton* SpeedButton2;
    QGroupBox* GroupBox1;
    QCheckBox* CheckBox2;
    QFrame* Panel2;
    QGroupBox* GroupBox2;
    QLineEdit* edDiretorio;
    QToolButton* SpeedButton1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;    // "Co&nferir": the conferência of the files now in the folder
    QPushButton* BtnEnviado; // "&Marcar como enviado...": the run just kept, as sent
    QProgressBar* PrBar;
    QProgressBar* PBAR2;
    QPlainTextEdit* Memo1;

private:
    RunSession session_; // holds Conexao and cds1, and what each run takes from start-up

public:
    TCRSQLConnection& Conexao;
    TSQLClientDataSet& cds1;

    // The fiscal year read at start-up (settings key "ano"), UTF-8.
    std::string FiscalYear;

    void FormCreate();
    void FormShow();
    void CheckBox2Click();
    void SpeedButton2Click();
    void BitBtn1Click();
    void edDiretorioExit();
    void SpeedButton1Click();
    void BitBtn2Click();
    void BtnEnviadoClick();

    // The conferência window, once it has been opened.
    TFrmConferencia* Conferencia() const { return conferencia_; }

protected:
    void showEvent(QShowEvent* event) override;
    // During a run the window first stops it, and closes once it has ended.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void SetTabOrder();
    void ConnectHandlers();
    void RunEnded(const JobOutcome& outcome);

    // The file boxes in the step order of kOutputFiles, each named as its step says.
    std::array<QCheckBox*, kStepCount> fileBoxes_{};
    std::string executableFolder_;
    bool startedUp_ = true;
    bool shown_ = false;
    TFrmConferencia* conferencia_ = nullptr;
    void ShowReport(const CheckReport& report);
    JobRequest RequestFromControls() const;

    // The run or check going on, on a thread of its own, and what the window does meanwhile.
    std::unique_ptr<WindowExportSink> runSink_;
    std::unique_ptr<QueuedExportSink> queuedSink_;
    std::unique_ptr<InputBlock> inputBlock_; // while a run goes on
    std::unique_ptr<JobThread> job_;
    bool closeWhenRunEnds_ = false;
};

// The one main window of the program, while it exists.
extern TFrmPrincipalLRF* FrmPrincipalLRF;

} // namespace lrf
