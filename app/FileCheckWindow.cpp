/*
 * Shows a CheckReport in a dialog. ShowReport copies the report into report_, fills the header,
 * verdict and count labels, then FillFiles builds the per-file table and FillDetails the tree of
 * causes, checks, findings and notes, and finally brings the window forward. The print and save
 * handlers all work from that stored copy, so ShowReport must have run before they have anything
 * to print or save. A later ShowReport clears and rebuilds both trees in the same dialog. The
 * table is sized to show every row, and the detail tree below it takes the rest of the height,
 * with a delegate that wraps its long lines.
 */
#include "app/FileCheckWindow.h"

#include "app/HandlerGuard.h"
#include "app/WindowFont.h"
#include "report/ReportDocument.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lrf {

using namespace Qt::StringLiterals;

namespace {

// Serves both as the dialog's title and as the caption of its warning boxes.
const QString kWindowTitle = u"Conferência dos arquivos"_s;

// Every item says its whole text in its tooltip, column by column: a text wider than the window is never
// lost to the eye.
QTreeWidgetItem* Item(QTreeWidgetItem* parent, const QStringList& texts) {
    // Constructing with a parent item appends the new item to it and gives it ownership, so
    // callers never delete the returned pointer.
    auto* item = new QTreeWidgetItem(parent, texts);
    for (int c = 0; c < texts.size(); ++c)
        item->setToolTip(c, texts[c]);
    return item;
}

// The top-level form: the tree owns the item, and the tree's clear() deletes it, as FillFiles and
// FillDetails rely on.
QTreeWidgetItem* Item(QTreeWidget* tree, const QStringList& texts) {
    auto* item = new QTreeWidgetItem(tree, texts);
    for (int c = 0; c < texts.size(); ++c)
        item->setToolTip(c, texts[c]);
    return item;
}

// A row as tall as its text wrapped in the column's width: the view asks for a row's height without
// saying the width, and a text measured on one line is then cut with "...".
class WrappingRows : public QStyledItemDelegate {
public:
    // Parented to the view, so the delegate is deleted with it.
    explicit WrappingRows(QTreeView* view) : QStyledItemDelegate(view), view_(view) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Depth counts indentation steps, one for the root decoration plus one per ancestor. For
        // example, a finding's row under a check at the top level has two ancestors, giving depth
        // 3; with indentation 20 and a 600-pixel column, the text is measured against 540 pixels.
        int depth = view_->rootIsDecorated() ? 1 : 0;
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            ++depth;
        QStyleOptionViewItem wrapped = option;
        wrapped.rect =
            QRect(0, 0, std::max(view_->columnWidth(index.column()) - view_->indentation() * depth, 80), 1);
        return QStyledItemDelegate::sizeHint(wrapped, index);
    }

private:
    QTreeView* view_;
};

// Built from the view's pointer and length, so the id needs no terminating null.
QString Id(std::string_view id) {
    return QString::fromLatin1(id.data(), static_cast<qsizetype>(id.size()));
}

} // namespace

// Builds the widgets empty; nothing is filled until ShowReport.
TFrmConferencia::TFrmConferencia(QWidget* parent) : QDialog(parent) {
    setObjectName(u"FrmConferencia"_s);
    setWindowTitle(kWindowTitle);
    resize(900, 640);
    auto* layout = new QVBoxLayout(this);

    // What was judged, above the judgement: the bimester and its months, the year, the database, the
    // entities, as the report's first page says them.
    lblCabecalho = new QLabel(this);
    lblCabecalho->setObjectName(u"lblCabecalho"_s);
    lblCabecalho->setWordWrap(true);
    // Rich text because ShowReport sets the header as HTML with <b> and <br>.
    lblCabecalho->setTextFormat(Qt::RichText);
    lblCabecalho->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lblCabecalho);

    lblVeredito = new QLabel(this);
    lblVeredito->setObjectName(u"lblVeredito"_s);
    lblVeredito->setWordWrap(true);
    lblVeredito->setFont(SansSerifFont(16, true));
    lblVeredito->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lblVeredito);
    lblContagem = new QLabel(this);
    lblContagem->setObjectName(u"lblContagem"_s);
    lblContagem->setFont(SansSerifFont(13));
    layout->addWidget(lblContagem);

    // Kept as a member because FillFiles sets the split between table and tree each time a report
    // is shown.
    splitter_ = new QSplitter(Qt::Vertical, this);
    auto* splitter = splitter_;
    tabArquivos = new QTreeWidget(splitter);
    tabArquivos->setObjectName(u"tabArquivos"_s);
    tabArquivos->setRootIsDecorated(false);
    tabArquivos->setHeaderLabels({u"Arquivo"_s, u"Linhas"_s, u"Conferido"_s, u"No arquivo"_s,
                                  u"Na contabilidade"_s, u"Erros"_s, u"Pend."_s, u"Obs."_s, u"Situação"_s,
                                  u"Bytes"_s, u"SHA-256"_s});
    tabArquivos->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column as wide as its text, the checksum whole: the table scrolls sideways instead.
    tabArquivos->header()->setStretchLastSection(false);
    tabArquivos->setAccessibleName(u"Arquivos conferidos"_s);
    arvDetalhes = new QTreeWidget(splitter);
    arvDetalhes->setObjectName(u"arvDetalhes"_s);
    // A single untitled column: every level of the tree is one line of text.
    arvDetalhes->setHeaderHidden(true);
    arvDetalhes->setWordWrap(true);
    arvDetalhes->setUniformRowHeights(false);
    arvDetalhes->setTextElideMode(Qt::ElideNone);
    // The one column as wide as the tree, so that a long line wraps inside it instead of running past.
    arvDetalhes->header()->setStretchLastSection(true);
    arvDetalhes->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    arvDetalhes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    arvDetalhes->setItemDelegate(new WrappingRows(arvDetalhes));
    // A wider or narrower window wraps the rows again.
    connect(arvDetalhes->header(), &QHeaderView::sectionResized, arvDetalhes, &QTreeView::doItemsLayout);
    arvDetalhes->setAccessibleName(u"O que corrigir e verificações"_s);
    // The table keeps the height that shows every row (set with the report); the tree takes what the
    // window gains or loses.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnImprimir = new QPushButton(u"Imprimir..."_s, this);
    btnImprimir->setObjectName(u"btnImprimir"_s);
    btnSalvarPdf = new QPushButton(u"Salvar PDF..."_s, this);
    btnSalvarPdf->setObjectName(u"btnSalvarPdf"_s);
    btnSalvar = new QPushButton(u"Salvar..."_s, this);
    btnSalvar->setObjectName(u"btnSalvar"_s);
    btnFechar = new QPushButton(u"Fechar"_s, this);
    btnFechar->setObjectName(u"btnFechar"_s);
    for (QPushButton* button : {btnImprimir, btnSalvarPdf, btnSalvar, btnFechar})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    // Tab order starts at the detail tree, matching the focus ShowReport gives it.
    setTabOrder(arvDetalhes, tabArquivos);
    setTabOrder(tabArquivos, btnImprimir);
    setTabOrder(btnImprimir, btnSalvarPdf);
    setTabOrder(btnSalvarPdf, btnSalvar);
    setTabOrder(btnSalvar, btnFechar);

    // Guarded routes an exception from a handler to the error box instead of letting it leave the
    // slot.
    connect(btnImprimir, &QPushButton::clicked, this, Guarded(this, &TFrmConferencia::btnImprimirClick));
    connect(btnSalvarPdf, &QPushButton::clicked, this, Guarded(this, &TFrmConferencia::btnSalvarPdfClick));
    connect(btnSalvar, &QPushButton::clicked, this, Guarded(this, &TFrmConferencia::btnSalvarClick));
    // Without WA_DeleteOnClose, close only hides the dialog, so ShowReport can fill and show the
    // same one again.
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
}

void TFrmConferencia::ShowReport(const CheckReport& report) {
    report_ = report;
    // The output folder holds only the files to send: the report is offered in the user's documents.
    savePath_ = QDir(ReportFolder()).filePath(report.saveFileName);
    lblCabecalho->setText(u"<b>%1</b><br>%2"_s.arg(
        report.title.toHtmlEscaped(), report.heading.join(u'\n').toHtmlEscaped().replace(u'\n', u"<br>"_s)));
    lblVeredito->setText(report.VerdictText());
    QPalette palette = lblVeredito->palette();
    // The verdict's colour is set on its palette's text role, the one a QLabel paints its text
    // with.
    palette.setColor(QPalette::WindowText, VerdictColor(report.Result()));
    lblVeredito->setPalette(palette);
    lblContagem->setText(report.CountsText());
    FillFiles();
    FillDetails();
    // show, raise and activateWindow together bring the dialog to the front even when it is
    // already open behind the main window.
    show();
    raise();
    activateWindow();
    arvDetalhes->setFocus();
}

// Rebuilds the table from report_ and then resizes the splitter to fit it.
void TFrmConferencia::FillFiles() {
    tabArquivos->clear();
    // Turns one count per kind into texts that fill the columns from "Erros" on, in kind order.
    const auto counts = [](const std::array<int, kKindCount>& values) {
        QStringList list;
        for (const int value : values)
            list << QString::number(value);
        return list;
    };
    const auto align = [](QTreeWidgetItem* item) {
        // Only the numeric columns are right-aligned; the name, "Conferido", the status word and
        // the checksum stay left.
        for (const int c : {1, 3, 4, 5, 6, 7, 9})
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    };
    // Sums, per kind, the findings that name no file, so they still get a row of their own. The
    // array starts at all zeros.
    std::array<int, kKindCount> withoutFile{};
    for (const CheckFinding& finding : report_.findings)
        if (finding.fileName.isEmpty())
            ++withoutFile[static_cast<std::size_t>(finding.kind)];
    for (const FileSummary& file : report_.files) {
        QTreeWidgetItem* item =
            Item(tabArquivos,
                 QStringList{file.fileName, file.present ? QString::number(file.lines) : u"-"_s, file.checked,
                             AmountText(file.fileAmount), AmountText(file.databaseAmount)} +
                     counts(file.counts) +
                     QStringList{FileStatusWord(file), file.size ? QString::number(*file.size) : u"-"_s,
                                 file.sha256.isEmpty() ? u"-"_s : file.sha256});
        // Colours only the status column, by the file's level.
        item->setForeground(8, LevelColor(file.Level()));
        align(item);
    }
    // The "Sem arquivo" row is added only when at least one count differs from zero.
    if (withoutFile != std::array<int, kKindCount>{})
        align(Item(tabArquivos, QStringList{u"Sem arquivo"_s, {}, {}, {}, {}} + counts(withoutFile)));
    QTreeWidgetItem* total =
        Item(tabArquivos, QStringList{u"Total"_s, {}, {}, {}, {}} +
                              counts({report_.Errors(), report_.Pendings(), report_.Observations()}));
    QFont bold = total->font(0);
    bold.setBold(true);
    for (int c = 0; c < tabArquivos->columnCount(); ++c)
        total->setFont(c, bold);
    align(total);
    // Every file's row in sight, the tree below taking the rest.
    const int rows = tabArquivos->topLevelItemCount();
    // Assumes every row is as tall as row 0, and adds the scroll bar's height because the columns
    // sized to their contents may overflow sideways. For example, a 24-pixel header, 5 rows of 20,
    // a 1-pixel frame and a 16-pixel bar give 24+100+2+4+16 = 146.
    const int tableHeight = tabArquivos->header()->sizeHint().height() +
                            rows * tabArquivos->sizeHintForRow(0) + 2 * tabArquivos->frameWidth() + 4 +
                            tabArquivos->horizontalScrollBar()->sizeHint().height();
    // Before the dialog has been laid out, the splitter's height may be small, so 460 is the least
    // assumed. The tree gets the rest but never less than 120; for example, 460 − 146 leaves 314
    // for the tree.
    const int whole = std::max(splitter_->height(), 460);
    splitter_->setSizes({tableHeight, std::max(whole - tableHeight, 120)});
}

// "O que corrigir" first, open, one item per cause with its rows folded under it; then every check with
// its result, its findings under it (open where there are some) and each finding's rows folded.
void TFrmConferencia::FillDetails() {
    // Rebuilds the tree from report_: causes first, then the checks in report order.
    arvDetalhes->clear();
    if (!report_.causes.empty()) {
        // The heading carries the number of causes.
        QTreeWidgetItem* causes = Item(arvDetalhes, {u"O que corrigir (%1)"_s.arg(report_.causes.size())});
        QFont bold = causes->font(0);
        bold.setBold(true);
        causes->setFont(0, bold);
        for (const CheckCause& cause : report_.causes) {
            QTreeWidgetItem* item = Item(causes, {u"%1. "_s.arg(cause.number) + CauseLine(cause)});
            for (const QString& row : cause.rows)
                Item(item, {row});
        }
        causes->setExpanded(true);
    }
    // The heading is created at the first check of the bimesters already sent. Every later such
    // check joins it even when other checks came between them.
    QTreeWidgetItem* sent = nullptr; // the re-check of the bimesters already sent, under its own heading
    for (const CheckSummary& check : report_.checks) {
        if (check.sentBimesters && sent == nullptr) {
            sent = Item(arvDetalhes, {kSentBimestersHeading});
            QFont bold = sent->font(0);
            bold.setBold(true);
            sent->setFont(0, bold);
            sent->setExpanded(true);
        }
        // Two spaces separate the id, the result and the text.
        const QString line = Id(check.id) + u"  "_s + check.result + u"  "_s + check.text;
        QTreeWidgetItem* item = check.sentBimesters ? Item(sent, {line}) : Item(arvDetalhes, {line});
        bool found = false;
        // All findings are scanned for each check, so a check's findings appear in report order
        // wherever they sit in the list.
        for (const CheckFinding& finding : report_.findings) {
            if (finding.id != check.id)
                continue;
            found = true;
            QTreeWidgetItem* child = Item(item, {FindingLine(finding)});
            for (const QString& row : finding.rows)
                Item(child, {row});
        }
        // Notes follow the check's findings, in report order.
        for (const CheckNote& note : report_.notes)
            if (note.id == check.id)
                Item(item, {note.text});
        // Only a check with findings gets its level's colour; notes alone leave it plain.
        if (found)
            item->setForeground(0, LevelColor(check.kind));
        // A check opens when it has findings, or when it has one to three notes and no finding.
        // For example, two notes open it, five stay folded. A finding's own rows are never
        // expanded.
        item->setExpanded(item->childCount() > 0 && (found || item->childCount() <= 3));
    }
    // Makes the first line current, so the focus given in ShowReport lands on an item.
    if (arvDetalhes->topLevelItemCount() > 0)
        arvDetalhes->setCurrentItem(arvDetalhes->topLevelItem(0));
}

// The same folder as the text file, with the report's PDF name.
QString TFrmConferencia::PdfPath() const {
    return QDir(ReportFolder()).filePath(PdfFileName(report_));
}

// Falls back to the home folder when the platform reports no documents location.
QString TFrmConferencia::ReportFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void TFrmConferencia::btnImprimirClick() {
    // High resolution so the painted report prints at the printer's resolution rather than the
    // screen's.
    QPrinter printer(QPrinter::HighResolution);
    UseReportPage(printer);
    printer.setDocName(report_.title);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(u"Imprimir a conferência"_s);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A zero result from PaintReport is taken as nothing printed.
    if (PaintReport(report_, printer) == 0)
        QMessageBox::warning(this, kWindowTitle, u"Não foi possível imprimir a conferência."_s);
}

void TFrmConferencia::btnSalvarPdfClick() {
    // An empty path means the save dialog was cancelled.
    const QString path =
        QFileDialog::getSaveFileName(this, u"Salvar a conferência em PDF"_s, PdfPath(), u"PDF (*.pdf)"_s);
    if (path.isEmpty())
        return;
    // The reason is declared in the if so it is in scope for the message; the writer fills it on
    // failure.
    if (QString reason; !WriteReportPdf(report_, path, &reason))
        QMessageBox::warning(this, kWindowTitle, u"Não foi possível salvar em %1: %2"_s.arg(path, reason));
}

// Offers savePath_, which ShowReport derived from the report's file name.
void TFrmConferencia::btnSalvarClick() {
    const QString path =
        QFileDialog::getSaveFileName(this, u"Salvar a conferência"_s, savePath_, u"Texto (*.txt)"_s);
    if (path.isEmpty())
        return;
    if (QString reason; !WriteReportText(report_, path, &reason))
        QMessageBox::warning(this, kWindowTitle, u"Não foi possível salvar em %1: %2"_s.arg(path, reason));
}

} // namespace lrf
