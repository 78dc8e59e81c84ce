/*
 * Lays a CheckReport out as A4 pages and paints them on any paged device, or writes it as a PDF or
 * CRLF text through QSaveFile. Document turns the report into blocks of QTextLayouts: the verdict,
 * the causes, the file table, the details and the signatures. It also lays a full header and, when
 * that one is taller than a third of the page, a short one. Paginate assigns each line, or each
 * whole row, a page and an origin. Paint draws each page's header, rules, pieces and footer, and
 * returns the page count, 0 when the painter could not begin.
 */
#include "report/ReportDocument.h"

#include <QColor>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

#include <memory>
#include <utility>
#include <vector>

namespace lrf {

using namespace Qt::StringLiterals;

namespace {

// The margin on every side of the A4 page set by UseReportPage.
constexpr qreal kMarginMm = 15;

// Arial where it is installed (Windows); Liberation Sans has its widths, so a page breaks alike on Linux.
// Both carry every letter of Portuguese, and the PDF embeds the face it used.
QFont ReportFont(qreal points, bool bold = false, bool italic = false) {
    // The families are tried in order; the style hint falls back to a sans-serif face when none is
    // installed.
    QFont font(u"Arial"_s);
    font.setFamilies({u"Arial"_s, u"Liberation Sans"_s, u"DejaVu Sans"_s});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// One text of a block, laid out to `width` in its own font, alignment and colour.
struct Cell {
    QString text;
    qreal x = 0; // from the left margin, in device pixels
    qreal width = 0;
    QFont font;
    Qt::Alignment align = Qt::AlignLeft;
    QColor color = Qt::black;
};

// A paragraph, whose lines may part across pages, or a table row, kept whole.
struct Block {
    // xs and colors run parallel to layouts. height is the tallest cell's.
    std::vector<std::unique_ptr<QTextLayout>> layouts; // one per cell
    std::vector<qreal> xs;
    std::vector<QColor> colors;
    qreal spaceBefore = 0;
    qreal height = 0;
    // Set for a block of more than one cell, or by Signatures; such a block moves to the next page
    // as a unit.
    bool keepWhole = false;
    bool ruleBelow = false;
};

// One drawing step: origin is where the layout's own top-left goes, so a single line's origin is
// shifted up by that line's y.
struct Piece {
    const QTextLayout* layout;
    int line; // -1: every line
    QPointF origin;
    QColor color;
};

struct Page {
    std::vector<Piece> pieces;
    std::vector<qreal> rules; // heights of the lines drawn across the page
};

// Lines break at word boundaries, or anywhere in a word too long for the width (a path, a code): nothing
// runs past the margin.
std::unique_ptr<QTextLayout> Lay(const Cell& cell, QPaintDevice* device, qreal& height) {
    auto layout = std::make_unique<QTextLayout>(cell.text, cell.font, device);
    QTextOption option(cell.align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    // Each line takes the cell's width and stacks under the one before; `height` returns their
    // sum, which Add keeps as the block height. Three lines of 10 units each give 30.
    height = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(cell.width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout->endLayout();
    return layout;
}

class Document {
public:
    // mm_ is device pixels per millimetre: at 300 dpi it is 300 / 25.4 ≈ 11.8, so Mm(5) ≈ 59
    // pixels. width_ and height_ are the device's size, read once.
    Document(const CheckReport& report, QPagedPaintDevice& device)
        : report_(report), device_(device), mm_(device.logicalDpiX() / 25.4), width_(device.width()),
          height_(device.height()) {}

    int Paint();

private:
    const CheckReport& report_;
    QPagedPaintDevice& device_;
    qreal mm_;
    qreal width_, height_;
    std::vector<Block> blocks_;
    std::vector<Block> header_, shortHeader_;
    qreal headerHeight_ = 0, shortHeaderHeight_ = 0;

    qreal Mm(qreal millimetres) const { return millimetres * mm_; }

    // Lays every cell against the device at once and appends the block. The reference returned
    // holds only until the next Add, since blocks_ may reallocate.
    Block& Add(std::vector<Cell> cells, qreal spaceBefore, bool ruleBelow = false) {
        Block block;
        block.spaceBefore = spaceBefore;
        block.keepWhole = cells.size() > 1;
        block.ruleBelow = ruleBelow;
        for (const Cell& cell : cells) {
            qreal height = 0;
            block.layouts.push_back(Lay(cell, &device_, height));
            block.xs.push_back(cell.x);
            block.colors.push_back(cell.color);
            block.height = std::max(block.height, height);
        }
        blocks_.push_back(std::move(block));
        return blocks_.back();
    }
    Block& Paragraph(const QString& text, const QFont& font, qreal indent = 0, qreal spaceBefore = 0,
                     QColor color = Qt::black) {
        // One cell from the indent to the right margin, so it is never keepWhole and its lines may
        // part across pages.
        return Add({{text, indent, width_ - indent, font, Qt::AlignLeft, color}}, spaceBefore);
    }
    void Section(const QString& title) { Paragraph(title, ReportFont(10.5, true), 0, Mm(5)); }

    qreal LayHeader(std::vector<Block>& header, bool entitiesWhole);
    void Verdict();
    void Causes();
    void FileTable();
    void Details();
    void Signatures();
    std::vector<Page> Paginate();
};

// The title and the heading's lines, then the program's version; on the pages after the first, a list of
// entities taller than a third of the page is told where to find it.
qreal Document::LayHeader(std::vector<Block>& header, bool entitiesWhole) {
    // Builds in blocks_ and then moves them to `header`, so it must run before any body block is
    // added, as Paint does.
    blocks_.clear();
    Paragraph(report_.title, ReportFont(11, true));
    for (const QString& line : report_.heading) {
        // Only for the short header (entitiesWhole false) is the Entidades line replaced by a
        // pointer to page 1.
        if (!entitiesWhole && line.startsWith(u"Entidades:"_s))
            Paragraph(u"Entidades: veja a página 1"_s, ReportFont(8));
        else
            Paragraph(line, ReportFont(8));
    }
    Paragraph(u"Programa: "_s + ProgramVersionLine(), ReportFont(8));
    // Every header paragraph has spaceBefore 0, so the block heights sum to the header's drawn
    // height.
    qreal height = 0;
    for (const Block& block : blocks_)
        height += block.height;
    header = std::move(blocks_);
    blocks_.clear();
    return height;
}

void Document::Verdict() {
    Paragraph(report_.VerdictText(), ReportFont(12, true), 0, 0, VerdictColor(report_.Result()));
    Paragraph(report_.CountsText(), ReportFont(9.5), 0, Mm(1.5));
}

void Document::Causes() {
    if (report_.causes.empty())
        return;
    Section(u"O que corrigir"_s);
    for (const CheckCause& cause : report_.causes) {
        // A row of two cells kept whole: the number right-aligned in 8 mm, the cause from 10 mm to
        // the margin.
        Add({{u"%1."_s.arg(cause.number), 0, Mm(8), ReportFont(9, true), Qt::AlignRight},
             {CauseLine(cause), Mm(10), width_ - Mm(10), ReportFont(9)}},
            Mm(1.5));
        for (const QString& row : cause.rows)
            Paragraph(row, ReportFont(8), Mm(14));
    }
}

// The columns share the page's width in these parts; the amounts and counts align right.
void Document::FileTable() {
    struct Column {
        QString title;
        qreal part;
        Qt::Alignment align;
    };
    const Column columns[] = {
        {u"Arquivo"_s, 24, Qt::AlignLeft},
        {u"Linhas"_s, 11, Qt::AlignRight},
        {u"Conferido"_s, 40, Qt::AlignLeft},
        {u"No arquivo"_s, 23, Qt::AlignRight},
        {u"Na contabilidade"_s, 25, Qt::AlignRight},
        {u"Erros"_s, 10, Qt::AlignRight},
        {u"Pend."_s, 10, Qt::AlignRight},
        {u"Obs."_s, 10, Qt::AlignRight},
        {u"Situação"_s, 22, Qt::AlignRight},
    };
    // The parts sum to 175. On a 180 mm wide body, Arquivo gets 24 / 175 × 180 ≈ 24.7 mm, less the
    // 1 mm gap.
    qreal parts = 0;
    for (const Column& column : columns)
        parts += column.part;
    const qreal gap = Mm(1);
    const auto row = [&](const QStringList& texts, bool bold, QColor lastColor, qreal spaceBefore,
                         bool ruleBelow) {
        std::vector<Cell> cells;
        qreal x = 0;
        // A row fills only as many columns as it has texts, and only its last cell takes
        // lastColor.
        for (qsizetype c = 0; c < texts.size(); ++c) {
            const Column& column = columns[c];
            const qreal width = column.part / parts * width_;
            cells.push_back({texts[c], x, width - gap, ReportFont(7.5, bold), column.align,
                             c + 1 == texts.size() ? lastColor : QColor(Qt::black)});
            x += width;
        }
        Add(std::move(cells), spaceBefore, ruleBelow);
    };
    Section(u"Arquivos"_s);
    QStringList titles;
    for (const Column& column : columns)
        titles << column.title;
    row(titles, true, Qt::black, Mm(1), true);
    // Findings with no file name are counted per kind, indexed by the kind's value; the "Sem
    // arquivo" row shows only when some count is not zero.
    std::array<int, kKindCount> withoutFile{};
    for (const CheckFinding& finding : report_.findings)
        if (finding.fileName.isEmpty())
            ++withoutFile[static_cast<std::size_t>(finding.kind)];
    const auto counts = [](const std::array<int, kKindCount>& values) {
        QStringList list;
        for (const int value : values)
            list << QString::number(value);
        return list;
    };
    for (const FileSummary& file : report_.files) {
        row(QStringList{file.fileName, file.present ? QString::number(file.lines) : u"-"_s, file.checked,
                        AmountText(file.fileAmount), AmountText(file.databaseAmount)} +
                counts(file.counts) + QStringList{FileStatusWord(file)},
            false, LevelColor(file.Level()), Mm(0.6), false);
    }
    if (withoutFile != std::array<int, kKindCount>{})
        row(QStringList{u"Sem arquivo"_s, {}, {}, {}, {}} + counts(withoutFile), false, Qt::black, Mm(0.6),
            false);
    // The report's own totals, in the order of the Erros, Pend. and Obs. columns.
    row(QStringList{u"Total"_s, {}, {}, {}, {}} +
            counts({report_.Errors(), report_.Pendings(), report_.Observations()}),
        true, Qt::black, Mm(1), false);
    // A line each, in a font that keeps the whole checksum on it.
    Section(kFileIdentityHeading);
    for (const FileSummary& file : report_.files)
        Paragraph(FileIdentityLine(file), ReportFont(7.5), Mm(2), Mm(0.6));
}

void Document::Details() {
    Section(u"Detalhes"_s);
    bool sentHeading = false;
    for (const CheckSummary& check : report_.checks) {
        // std::exchange sets sentHeading and returns its old value, so the heading appears once,
        // before the first check of sent bimesters.
        if (check.sentBimesters && !std::exchange(sentHeading, true))
            Section(kSentBimestersHeading);
        const QString id = QString::fromLatin1(check.id.data(), static_cast<qsizetype>(check.id.size()));
        // A result of OK or "-" stays black; any other takes the colour of the check's level.
        const QColor color =
            check.result == u"OK"_s || check.result == u"-"_s ? QColor(Qt::black) : LevelColor(check.kind);
        Add({{id, 0, Mm(10), ReportFont(8.5, true)},
             {check.result, Mm(10), Mm(28), ReportFont(8.5, true), Qt::AlignLeft, color},
             {check.text, Mm(39), width_ - Mm(39), ReportFont(8.5)}},
            Mm(1.5));
        // Each check is followed by its own findings, then its notes, matched by id in report
        // order.
        for (const CheckFinding& finding : report_.findings) {
            if (finding.id != check.id)
                continue;
            Paragraph(FindingLine(finding), ReportFont(8.5), Mm(10), Mm(0.8));
            for (const QString& row : finding.rows)
                Paragraph(row, ReportFont(8), Mm(16));
        }
        for (const CheckNote& note : report_.notes)
            if (note.id == check.id)
                Paragraph(note.text, ReportFont(8.5, false, true), Mm(10), Mm(0.8));
    }
}

void Document::Signatures() {
    // Line separators keep the four fields in one paragraph; keepWhole, set after Paragraph
    // returns, moves it to a new page instead of splitting it.
    const QString rule(48, u'_');
    const QString lines = u"Contador responsável: "_s + rule + QChar::LineSeparator + QChar::LineSeparator +
                          u"CRC: "_s + rule + QChar::LineSeparator + QChar::LineSeparator +
                          u"Assinatura: "_s + rule + QChar::LineSeparator + QChar::LineSeparator +
                          u"Local e data: "_s + rule;
    Block& block = Paragraph(lines, ReportFont(10), 0, Mm(14));
    block.keepWhole = true;
}

std::vector<Page> Document::Paginate() {
    // Body text stops 8 mm above the bottom, clear of the footer drawn in the last 5 mm.
    const qreal footer = Mm(8);
    std::vector<Page> pages(1);
    // The first page starts under the full header and later ones under the short one, which has
    // the same height unless the header is tall; 5 mm follow either.
    const auto top = [&] { return (pages.size() == 1 ? headerHeight_ : shortHeaderHeight_) + Mm(5); };
    qreal y = top();
    const auto fits = [&](qreal height) {
        // A new page starts only when the height overflows and something is already on this page.
        // A block taller than a page stays on the page it starts, instead of opening page after
        // page.
        if (y + height <= height_ - footer || y <= top())
            return;
        pages.emplace_back();
        y = top();
    };
    for (const Block& block : blocks_) {
        // At the top of a page spaceBefore is dropped.
        if (y > top())
            y += block.spaceBefore;
        if (block.keepWhole) {
            fits(block.height);
            for (std::size_t c = 0; c < block.layouts.size(); ++c)
                pages.back().pieces.push_back(
                    {block.layouts[c].get(), -1, {block.xs[c], y}, block.colors[c]});
            y += block.height;
        } else {
            const QTextLayout* layout = block.layouts.front().get();
            for (int l = 0; l < layout->lineCount(); ++l) {
                const QTextLine line = layout->lineAt(l);
                fits(line.height());
                pages.back().pieces.push_back(
                    {layout, l, {block.xs.front(), y - line.y()}, block.colors.front()});
                y += line.height();
            }
        }
        if (block.ruleBelow) {
            // The rule goes 0.5 mm under the block, and 1 mm is reserved for it.
            pages.back().rules.push_back(y + Mm(0.5));
            y += Mm(1);
        }
    }
    return pages;
}

int Document::Paint() {
    headerHeight_ = LayHeader(header_, true);
    shortHeaderHeight_ = headerHeight_;
    // On a 267 mm tall body, a header over 89 mm gets a short version for the pages after the
    // first.
    const bool tallHeader = headerHeight_ > height_ / 3;
    if (tallHeader)
        shortHeaderHeight_ = LayHeader(shortHeader_, false);
    // Body blocks follow the headers because LayHeader clears blocks_.
    Verdict();
    Causes();
    FileTable();
    Details();
    Signatures();
    const std::vector<Page> pages = Paginate();

    QPainter painter;
    if (!painter.begin(&device_))
        return 0;
    const QFont footerFont = ReportFont(8);
    const int count = static_cast<int>(pages.size());
    for (int p = 0; p < count; ++p) {
        if (p > 0)
            device_.newPage();
        qreal y = 0;
        // Every header block has one cell, so its first layout is all of it.
        for (const Block& block : p > 0 && tallHeader ? shortHeader_ : header_) {
            painter.setPen(Qt::black);
            block.layouts.front()->draw(&painter, {0, y});
            y += block.height;
        }
        painter.setPen(QPen(Qt::black, Mm(0.25)));
        // A 0.25 mm rule 2 mm under the header; the body starts 5 mm under the header.
        painter.drawLine(QPointF(0, y + Mm(2)), QPointF(width_, y + Mm(2)));
        painter.setPen(QPen(Qt::gray, Mm(0.15)));
        for (const qreal rule : pages[static_cast<std::size_t>(p)].rules)
            painter.drawLine(QPointF(0, rule), QPointF(width_, rule));
        for (const Piece& piece : pages[static_cast<std::size_t>(p)].pieces) {
            painter.setPen(piece.color);
            if (piece.line < 0)
                piece.layout->draw(&painter, piece.origin);
            else
                piece.layout->lineAt(piece.line).draw(&painter, piece.origin);
        }
        painter.setPen(Qt::black);
        painter.setFont(footerFont);
        painter.drawText(QRectF(0, height_ - Mm(5), width_, Mm(5)), Qt::AlignRight | Qt::AlignBottom,
                         u"página %1 de %2"_s.arg(p + 1).arg(count));
    }
    painter.end();
    return count;
}

// Stores the reason only when the caller gave somewhere to put it, and returns false so callers
// can return it at once.
bool Fail(QString* error, const QString& reason) {
    if (error != nullptr)
        *error = reason;
    return false;
}

} // namespace

QColor VerdictColor(Verdict verdict) {
    switch (verdict) {
    case Verdict::NotSendable:
        return QColor(0xB0, 0x00, 0x00);
    case Verdict::Pending:
        return QColor(0xA8, 0x50, 0x00);
    case Verdict::Sendable:
        return QColor(0x00, 0x64, 0x00);
    case Verdict::NothingChecked:
        break;
    }
    return Qt::black;
}

// No kind takes the sendable green; an observation stays black.
QColor LevelColor(std::optional<CheckKind> kind) {
    if (!kind)
        return VerdictColor(Verdict::Sendable);
    switch (*kind) {
    case CheckKind::Error:
        return VerdictColor(Verdict::NotSendable);
    case CheckKind::Pending:
        return VerdictColor(Verdict::Pending);
    case CheckKind::Observation:
        break;
    }
    return Qt::black;
}

QString AmountText(const std::optional<Currency>& value) {
    return value ? check::MoneyDisplay(*value) : u"-"_s;
}

QString ProgramVersionLine() {
    return u"LRF TCE/MT, versão "_s + QLatin1StringView(LRF_VERSION_TEXT);
}

// "conf.TXT" gives "conf.pdf"; a name without .txt keeps it whole and gains .pdf.
QString PdfFileName(const CheckReport& report) {
    QString name = report.saveFileName;
    if (name.endsWith(u".txt"_s, Qt::CaseInsensitive))
        name.chop(4);
    return name + u".pdf"_s;
}

void UseReportPage(QPagedPaintDevice& device) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));
}

int PaintReport(const CheckReport& report, QPagedPaintDevice& device) {
    return Document(report, device).Paint();
}

bool WriteReportPdf(const CheckReport& report, const QString& path, QString* error) {
    // QSaveFile replaces `path` only on commit, so a failed drawing or write leaves an earlier
    // file at `path` as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(error, file.errorString());
    {
        // The writer is scoped so that it is gone before the file is committed.
        QPdfWriter writer(&file);
        writer.setTitle(report.title);
        writer.setCreator(ProgramVersionLine());
        UseReportPage(writer);
        if (PaintReport(report, writer) == 0) {
            file.cancelWriting();
            return Fail(error, u"o PDF não pôde ser desenhado"_s);
        }
    }
    if (!file.commit())
        return Fail(error, file.errorString());
    return true;
}

QByteArray ReportTextBytes(const CheckReport& report) {
    QByteArray bytes = report.Text().toUtf8();
    // UTF-8 from toUtf8 carries no byte-order mark; each line ends in CR LF.
    bytes.replace("\n", "\r\n");
    return bytes;
}

bool WriteReportText(const CheckReport& report, const QString& path, QString* error) {
    QSaveFile file(path);
    const QByteArray bytes = ReportTextBytes(report);
    // Any failed step, open, short write or commit, reports the file's error string; an
    // uncommitted QSaveFile is discarded when it goes out of scope.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Fail(error, file.errorString());
    return true;
}

} // namespace lrf
