#include "app/Principal.h"

#include "app/BuildInfo.h"
#include "app/ClosePicture.h"
#include "app/ElidedToolTip.h"
#include "app/FileCheckWindow.h"
#include "app/FramePlacement.h"
#include "app/HandlerGuard.h"
#include "app/InputBlock.h"
#include "app/QueuedExportSink.h"
#include "app/WindowExportSink.h"
#include "app/WindowFont.h"
#include "app/f_Diretorio.h"
#include "database/Startup.h"
#include "export/base/EntityFilter.h"
#include "export/base/ExportError.h"
#include "export/files/OutputFiles.h"
#include "export/run/DefaultFolders.h"
#include "export/run/ExportRun.h"
#include "export/run/FolderText.h"
#include "export/run/JobThread.h"
#include "signals/TerminationSignals.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

namespace lrf {

TFrmPrincipalLRF* FrmPrincipalLRF = nullptr;

namespace {

// The caption sits on the frame's top line, as the toolkit's group boxes draw it; the children keep
// their places measured from the box's top edge.
void PutCaptionOnFrame(QGroupBox* box) {
    box->setStyleSheet(
        QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: 6px; }"
                       "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0px; }"));
    // A style sheet stops the window's font from reaching the box's children.
    for (QWidget* child : box->findChildren<QWidget*>())
        child->setFont(box->font());
}

// A panel with the single raised bevel of a toolkit panel.
QFrame* MakePanel(const QString& name, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    return panel;
}

template <class Widget>
Widget* Make(const QString& name, QWidget* parent, int left, int top, int width, int height) {
    auto* widget = new Widget(parent);
    widget->setObjectName(name);
    widget->setGeometry(left, top, width, height);
    return widget;
}

// Each file box's name and where it sits, in the step order of kOutputFiles: two columns of six, and
// REC_RZDA alone at the top right. The tab key goes down each column, left to right.
struct BoxPlace {
    std::string_view name;
    int left, top;
};
constexpr BoxPlace kFileBoxPlaces[] = {
    {"cbDed_Orcd", 12, 19},  {"cbDiv_rzda", 116, 19}, {"cbDed_rzda", 12, 35},  {"cbDes_orcd", 12, 51},
    {"cbDes_rzda", 12, 67},  {"cbDfs_orcd", 12, 83},  {"cbDfs_rzda", 12, 99},  {"cbDpr_orcd", 116, 35},
    {"cbDpr_rzda", 116, 51}, {"cbDso_orcd", 116, 67}, {"cbDsa_orcd", 116, 83}, {"cbRec_orcd", 116, 99},
    {"cbRec_rzda", 230, 18},
};
static_assert(std::size(kFileBoxPlaces) == kStepCount, "one place for each box of the output files' table");

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "Ded_orcd.txt" for DED_ORCD. A step without a file of its own is red.
QCheckBox* MakeFileBox(const OutputFile& step, const BoxPlace& place, QWidget* parent) {
    auto* box = Make<QCheckBox>(Text(place.name), parent, place.left, place.top, 100, 17);
    const QString stem = Text(step.Stem());
    box->setText(stem.left(1) + stem.mid(1).toLower() + QStringLiteral(".txt"));
    if (step.card == nullptr) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        box->setPalette(palette);
    }
    return box;
}

// The start-up messages come in lines joined by a lone carriage return; a Qt label only breaks at "\n".
// The reason goes to the detailed text, so the message itself stays the one the operator knows.
void ShowStartupError(const char* message, const std::string& reason) {
    QString text = QString::fromUtf8(message);
    text.replace(u'\r', u'\n');
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kStartupErrorCaption), text, QMessageBox::Ok);
    box.setDetailedText(ErrorMessageText(reason.c_str()));
    box.exec();
}

} // namespace

TFrmPrincipalLRF::TFrmPrincipalLRF(const std::string& executableFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      Conexao(session_.Connection()), cds1(session_.DataSet()), executableFolder_(executableFolder) {
    FrmPrincipalLRF = this;
    BuildControls();
    SetTabOrder();
    ConnectHandlers();
    ApplyDesignTimeSettings(Conexao);
    RunHandler([this] { FormCreate(); });
}

TFrmPrincipalLRF::~TFrmPrincipalLRF() {
    job_.reset(); // stopped and waited for: it uses the dataset and the connection
    if (inputBlock_)
        QApplication::restoreOverrideCursor();
    cds1.Close();
    Conexao.Close();
    if (FrmPrincipalLRF == this)
        FrmPrincipalLRF = nullptr;
}

void TFrmPrincipalLRF::BuildControls() {
    setObjectName(QStringLiteral("FrmPrincipalLRF"));
    setWindowTitle(QStringLiteral("Exportar LRF Zelvar - TCE-MT"));
    setFont(SansSerifFont(11));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    resize(522, 449);

    auto* bands = new QVBoxLayout(this);
    bands->setContentsMargins(0, 0, 0, 0);
    bands->setSpacing(0);

    // Band 1: bimester, entities, close button.
    Panel1 = MakePanel(QStringLiteral("Panel1"), this);
    Panel1->setFixedHeight(113);
    GroupBox3 = Make<QGroupBox>(QStringLiteral("GroupBox3"), Panel1, 8, 8, 129, 44);
    GroupBox3->setTitle(QStringLiteral(" Bimestre: "));
    cbBimestre = Make<QComboBox>(QStringLiteral("cbBimestre"), GroupBox3, 8, 16, 113, 21);
    cbBimestre->addItems({QStringLiteral("1º Bim"), QStringLiteral("2º Bim"), QStringLiteral("3º Bim"),
                          QStringLiteral("4º Bim"), QStringLiteral("5º Bim"), QStringLiteral("6º Bim")});
    cbBimestre->setCurrentIndex(-1);
    Label1 = new QLabel(QStringLiteral("Entidade:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->adjustSize();
    Label1->move(146, 2);
    Lista = Make<QListWidget>(QStringLiteral("Lista"), Panel1, 144, 17, 361, 88);
    Lista->setFrameShape(QFrame::NoFrame);
    Lista->setUniformItemSizes(true);
    Lista->setItemDelegate(new ElidedToolTip(Lista));
    // Silver behind the lines only: the tick boxes keep their own white so they stay visible.
    Lista->viewport()->setBackgroundRole(QPalette::Window);
    {
        QPalette palette = Lista->viewport()->palette();
        palette.setColor(QPalette::Window, QColor(192, 192, 192));
        Lista->viewport()->setPalette(palette);
    }
    SpeedButton2 = Make<QToolButton>(QStringLiteral("SpeedButton2"), Panel1, 24, 64, 89, 41);
    SpeedButton2->setText(QStringLiteral("&Fechar"));
    SpeedButton2->setFont(SansSerifFont(11, true));
    SpeedButton2->setAutoRaise(true);
    SpeedButton2->setIcon(QIcon(ClosePicture()));
    SpeedButton2->setIconSize(QSize(32, 32));
    SpeedButton2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButton2->setLayoutDirection(Qt::RightToLeft); // the picture to the right of the caption
    SpeedButton2->setFocusPolicy(Qt::NoFocus);
    bands->addWidget(Panel1);

    // Band 2: the file boxes, in run order by column.
    GroupBox1 = new QGroupBox(QStringLiteral(" Arquivos: "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFixedHeight(129);
    CheckBox2 = Make<QCheckBox>(QStringLiteral("CheckBox2"), GroupBox1, 64, 0, 65, 17);
    CheckBox2->setText(QStringLiteral("Todos"));
    // It covers the frame line it sits on, as the caption does.
    CheckBox2->setAutoFillBackground(true);
    for (std::size_t i = 0; i < kStepCount; ++i)
        fileBoxes_[i] = MakeFileBox(kOutputFiles[i], kFileBoxPlaces[i], GroupBox1);
    bands->addWidget(GroupBox1);

    // Band 3: output folder, export button, the two bars along the bottom.
    Panel2 = MakePanel(QStringLiteral("Panel2"), this);
    Panel2->setFixedHeight(73);
    GroupBox2 = Make<QGroupBox>(QStringLiteral("GroupBox2"), Panel2, 8, 1, 409, 49);
    GroupBox2->setTitle(QStringLiteral(" Diretório para criação dos arquivos: "));
    edDiretorio = Make<QLineEdit>(QStringLiteral("edDiretorio"), GroupBox2, 8, 20, 369, 21);
    edDiretorio->setText(DefaultOutputFolder());
    SpeedButton1 = Make<QToolButton>(QStringLiteral("SpeedButton1"), GroupBox2, 377, 19, 23, 22);
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    BitBtn1 = Make<QPushButton>(QStringLiteral("BitBtn1"), Panel2, 430, 17, 75, 25);
    BitBtn1->setText(QStringLiteral("&Exportar"));
    // In the free corner of the file band, under "&Exportar"'s column.
    BitBtn2 = Make<QPushButton>(QStringLiteral("BitBtn2"), GroupBox1, 430, 96, 75, 25);
    BitBtn2->setText(QStringLiteral("Co&nferir"));
    // Above it, for the run just kept: the accountant's word that its files went to the court.
    BtnEnviado = Make<QPushButton>(QStringLiteral("BtnEnviado"), GroupBox1, 355, 66, 150, 25);
    BtnEnviado->setText(QStringLiteral("&Marcar como enviado..."));
    BtnEnviado->setEnabled(false);
    auto* bars = new QVBoxLayout(Panel2);
    bars->setContentsMargins(0, 0, 0, 0); // the frame already keeps them inside the bevel
    bars->setSpacing(0);
    bars->addStretch();
    PrBar = new QProgressBar(Panel2);
    PBAR2 = new QProgressBar(Panel2);
    for (auto [bar, name] :
         {std::pair{PrBar, QStringLiteral("PrBar")}, std::pair{PBAR2, QStringLiteral("PBAR2")}}) {
        bar->setObjectName(name);
        bar->setFixedHeight(10);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        bars->addWidget(bar);
    }
    bands->addWidget(Panel2);

    // Band 4: the run log.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(SansSerifFont(13));
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTabChangesFocus(true);
    {
        QPalette palette = Memo1->palette();
        palette.setColor(QPalette::Base, Qt::black);
        palette.setColor(QPalette::Text, QColor(0, 255, 0));
        Memo1->setPalette(palette);
    }
    bands->addWidget(Memo1, 1);

    for (QGroupBox* box : {GroupBox3, GroupBox1, GroupBox2})
        PutCaptionOnFrame(box);

    PlaceByFrame(*this);
}

void TFrmPrincipalLRF::SetTabOrder() {
    std::array<std::size_t, kStepCount> byPlace{};
    std::iota(byPlace.begin(), byPlace.end(), std::size_t{0});
    std::sort(byPlace.begin(), byPlace.end(), [](std::size_t a, std::size_t b) {
        return std::pair(kFileBoxPlaces[a].left, kFileBoxPlaces[a].top) <
               std::pair(kFileBoxPlaces[b].left, kFileBoxPlaces[b].top);
    });
    QList<QWidget*> order = {CheckBox2};
    for (std::size_t step : byPlace)
        order.append(fileBoxes_[step]);
    order << Memo1 << cbBimestre << Lista << edDiretorio << BitBtn1 << BtnEnviado << BitBtn2;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    CheckBox2->setFocus();
}

void TFrmPrincipalLRF::ConnectHandlers() {
    connect(CheckBox2, &QCheckBox::toggled, this, Guarded(this, &TFrmPrincipalLRF::CheckBox2Click));
    connect(SpeedButton2, &QToolButton::clicked, this, Guarded(this, &TFrmPrincipalLRF::SpeedButton2Click));
    connect(SpeedButton1, &QToolButton::clicked, this, Guarded(this, &TFrmPrincipalLRF::SpeedButton1Click));
    connect(BitBtn1, &QPushButton::clicked, this, Guarded(this, &TFrmPrincipalLRF::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, Guarded(this, &TFrmPrincipalLRF::BitBtn2Click));
    connect(BtnEnviado, &QPushButton::clicked, this, Guarded(this, &TFrmPrincipalLRF::BtnEnviadoClick));
    edDiretorio->installEventFilter(this);
}

bool TFrmPrincipalLRF::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edDiretorio && event->type() == QEvent::FocusOut) {
        // Leaving the box, not a menu or another application taking the focus for a while.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            RunHandler([this] { edDiretorioExit(); });
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmPrincipalLRF::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        RunHandler([this] { FormShow(); });
    }
}

void TFrmPrincipalLRF::FormCreate() {
    const StartupResult result = session_.StartUp(executableFolder_);
    // The client library has put in its signal handlers by now; ours replace them before any message.
    if (TerminationSignals* watcher = TerminationSignals::Instance())
        watcher->TakeOver();
    switch (result.outcome) {
    case StartupResult::Outcome::DriverMissing:
        startedUp_ = false;
        ShowStartupError(kMissingDriverMessage, result.reason);
        return;
    case StartupResult::Outcome::DatabaseNotFound:
        FiscalYear = result.fiscalYear;
        startedUp_ = false;
        ShowStartupError(kDatabaseNotFoundMessage, result.reason);
        return;
    case StartupResult::Outcome::OpenFailed:
        FiscalYear = result.fiscalYear;
        ShowErrorBox(ErrorMessageText(result.openError.c_str()));
        return;
    case StartupResult::Outcome::Connected:
        FiscalYear = result.fiscalYear;
        return;
    }
}

void TFrmPrincipalLRF::FormShow() {
    const EntityList& list = session_.ReadEntities();
    for (const Entity& entity : list.entities) {
        auto* item = new QListWidgetItem(QString::fromStdString(EntityLine(entity, list.codeWidth)), Lista);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
        item->setSizeHint(QSize(0, 13));
    }
    setWindowTitle(QStringLiteral("LRF TCE/MT - Versão: ") + GetBuildInfo());
}

void TFrmPrincipalLRF::CheckBox2Click() {
    const bool ticked = CheckBox2->isChecked();
    for (QCheckBox* box : findChildren<QCheckBox*>())
        if (box->text().toUpper() != QStringLiteral("TODOS"))
            box->setChecked(ticked);
}

void TFrmPrincipalLRF::SpeedButton2Click() {
    close();
}

JobRequest TFrmPrincipalLRF::RequestFromControls() const {
    JobRequest request;
    request.bimester = cbBimestre->currentIndex() + 1;
    // The list's lines are the session's entities, in their order.
    const std::vector<Entity>& entities = session_.Entities().entities;
    std::vector<Entity> ticked;
    for (int i = 0; i < Lista->count() && static_cast<std::size_t>(i) < entities.size(); ++i)
        if (Lista->item(i)->checkState() == Qt::Checked)
            ticked.push_back(entities[static_cast<std::size_t>(i)]);
    request.entities = session_.Selection(std::move(ticked));
    for (std::size_t i = 0; i < kStepCount; ++i)
        request.ticked[i] = fileBoxes_[i]->isChecked();
    request.folderText = edDiretorio->text();
    return request;
}

void TFrmPrincipalLRF::BitBtn1Click() {
    if (Exporting())
        return;
    // Alt+E presses the button without the focus leaving the folder box: the run applies the box's rule
    // itself, or the file names would be glued to the folder's name.
    edDiretorioExit();
    JobRequest request = RequestFromControls();
    request.checkFiles = true;
    BtnEnviado->setEnabled(false);
    // The statements run on a thread of their own so that the window stays painted; it still takes no
    // input until the run ends.
    inputBlock_ = std::make_unique<InputBlock>(*this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    runSink_ = std::make_unique<WindowExportSink>(*Memo1, *PrBar, *PBAR2);
    queuedSink_ = std::make_unique<QueuedExportSink>(*runSink_, *this);
    job_ = std::make_unique<JobThread>();
    session_.Start(*job_, JobKind::Export, std::move(request), *queuedSink_,
                   [this](const JobOutcome& outcome) { RunEnded(outcome); });
}

bool TFrmPrincipalLRF::Exporting() const {
    return inputBlock_ != nullptr;
}

void TFrmPrincipalLRF::RunEnded(const JobOutcome& outcome) {
    QApplication::restoreOverrideCursor();
    inputBlock_.reset();
    if (closeWhenRunEnds_) {
        close();
        return;
    }
    if (outcome.failed) {
        RunHandler([&] { std::rethrow_exception(outcome.error); },
                   NotProducedLines(outcome.result).join(u'\n'));
        return;
    }
    // The window always keeps; a copy that cannot be kept is told and changes nothing of the run.
    if (!outcome.interrupted)
        if (const auto failure = session_.KeepLastRun(outcome.result); failure && runSink_)
            runSink_->AppendLog(*failure);
    BtnEnviado->setEnabled(session_.HasKeptRun());
    if (!outcome.result.report)
        return;
    // The counts stay in sight without opening the report; the log keeps its own lines.
    const CheckReport& report = *outcome.result.report;
    BitBtn2->setText(QStringLiteral("Co&nferir %1/%2/%3")
                         .arg(report.Errors())
                         .arg(report.Pendings())
                         .arg(report.Observations()));
    BitBtn2->setToolTip(QStringLiteral("Conferência da última exportação: %1 erro(s), %2 pendência(s), "
                                       "%3 observação(ões)")
                            .arg(report.Errors())
                            .arg(report.Pendings())
                            .arg(report.Observations()));
    // The log ends with the conferência's word on the run, after the files' own lines.
    if (runSink_ && report.Result() != Verdict::NothingChecked)
        runSink_->AppendLog(QStringLiteral("Conferência: ") + report.VerdictText() + QStringLiteral(" (") +
                            report.CountsText().simplified() + u')');
    // What must be mended before sending is shown without being asked for.
    if (report.Result() == Verdict::NotSendable || report.Result() == Verdict::Pending)
        ShowReport(report);
}

void TFrmPrincipalLRF::closeEvent(QCloseEvent* event) {
    // A run or a conferência going on: it ends at once, and the window closes when it has.
    if (job_ && job_->Running()) {
        closeWhenRunEnds_ = true;
        job_->Stop();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// The files now in the folder, for the bimester, entities and files now chosen, as --conferir checks them.
void TFrmPrincipalLRF::BitBtn2Click() {
    edDiretorioExit(); // as the run does: the folder is always a folder
    runSink_ = std::make_unique<WindowExportSink>(*Memo1, *PrBar, *PBAR2);
    queuedSink_ = std::make_unique<QueuedExportSink>(*runSink_, *this);
    std::optional<JobOutcome> outcome;
    {
        // On a thread of its own: the window stays painted, and closing it (or a signal) ends the check.
        // The press returns with the check ended, its report shown.
        const InputBlock noInputMeanwhile(*this);
        QEventLoop loop;
        job_ = std::make_unique<JobThread>();
        session_.Start(*job_, JobKind::Check, RequestFromControls(), *queuedSink_,
                       [&](const JobOutcome& ended) {
                           outcome = ended;
                           loop.quit();
                       });
        loop.exec();
    }
    if (closeWhenRunEnds_) {
        close();
        return;
    }
    if (outcome->failed)
        std::rethrow_exception(outcome->error);
    if (!outcome->interrupted && outcome->result.report)
        ShowReport(*outcome->result.report);
}

// The run just kept, marked as sent today, with the court's protocol when the accountant gives it.
void TFrmPrincipalLRF::BtnEnviadoClick() {
    if (Exporting() || !session_.HasKeptRun())
        return;
    QInputDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Marcar como enviado"));
    dialog.setLabelText(
        QStringLiteral("Os arquivos desta exportação serão marcados como enviados ao TCE em %1:\n"
                       "a conferência dos próximos bimestres os compara com a contabilidade.\n\n"
                       "Protocolo do envio (opcional):")
            .arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    dialog.setInputMode(QInputDialog::TextInput);
    if (dialog.exec() != QDialog::Accepted)
        return;
    history::KeptRun marked;
    if (const auto failure = session_.MarkLastKeptSent(dialog.textValue(), &marked)) {
        QMessageBox::warning(this, QStringLiteral("Marcar como enviado"),
                             QStringLiteral("Não foi possível marcar como enviado: ") + failure->reason);
        return;
    }
    if (runSink_)
        runSink_->AppendLog(QStringLiteral("%1º bimestre: exportação de %2 marcada como enviada em %3%4.")
                                .arg(marked.identity.bimester)
                                .arg(marked.time.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                                     marked.mark->date.toString(QStringLiteral("dd/MM/yyyy")),
                                     marked.mark->protocol.isEmpty()
                                         ? QString()
                                         : QStringLiteral(", protocolo ") + marked.mark->protocol));
}

void TFrmPrincipalLRF::ShowReport(const CheckReport& report) {
    if (conferencia_ == nullptr)
        conferencia_ = new TFrmConferencia(this);
    conferencia_->ShowReport(report);
}

void TFrmPrincipalLRF::edDiretorioExit() {
    const QString text = WithFinalSeparator(edDiretorio->text());
    if (text != edDiretorio->text())
        edDiretorio->setText(text);
}

void TFrmPrincipalLRF::SpeedButton1Click() {
    if (const auto chosen =
            ChooseOutputFolder(this, edDiretorio->text(), QString::fromStdString(executableFolder_)))
        edDiretorio->setText(*chosen);
}

} // namespace lrf
