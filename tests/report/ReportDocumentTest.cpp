// The conferência's report on paper, read back as a person reads it: the words pdftotext finds, the pages
// pdftoppm draws, and nothing past the right margin.
#include "report/ReportDocument.h"
#include "ReportFixture.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace lrf::test {
namespace {

// Each test gets its own folder under LRF_TEST_TMP, removed and made again so that files from an
// earlier run cannot satisfy a check, such as the one-entry count after a write.
fs::path Scratch(const std::string& name) {
    const fs::path folder = fs::path(LRF_TEST_TMP) / "report" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

QString PathText(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Nothing past the right margin on any page, while the header's rule reaches up to it: the pages are
// A4 at the width the margins are measured from.
void ExpectWithinMargins(const QString& pdf, const fs::path& folder) {
    // PdfPictures returns one picture per page at 50 dots per inch, in page order, or none when
    // pdftoppm could not run.
    const std::vector<QImage> pages = PdfPictures(pdf, folder);
    ASSERT_FALSE(pages.empty()) << "pdftoppm drew no page";
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const QImage& page = pages[p];
        // A4's 210 mm at 50 dots per inch is 210 / 25.4 * 50 ≈ 413.4 columns, so a page drawn at
        // another size fails here before the margin columns mean anything.
        EXPECT_NEAR(page.width(), 413, 1) << "page " << p + 1 << " is not A4 wide";
        // kPastRightMargin works out to column 386: (210 − 15 + 1) / 25.4 * 50 ≈ 385.8, truncated
        // to 385, plus one.
        EXPECT_FALSE(InkFrom(page, kPastRightMargin)) << "ink past the right margin on page " << p + 1;
        // The six columns just inside that limit must hold ink, so a blank or narrowly laid-out
        // page cannot pass the check above by having nothing in it.
        EXPECT_TRUE(InkFrom(page, kPastRightMargin - 6, kPastRightMargin)) << "page " << p + 1;
    }
}

// The fixture's report is written once, and each expected phrase must appear in the extracted
// text. Both sides go through Words, so a phrase the PDF wrapped over two lines still matches.
TEST(ReportPdfTest, ReadsAsThePaperSays) {
    const CheckReport report = HandMadeReport();
    const fs::path folder = Scratch("reads");
    const QString pdf = PathText(folder / "Conferencia.pdf");
    QString error;
    // The error text is printed only when the write fails, so the failure says why.
    ASSERT_TRUE(WriteReportPdf(report, pdf, &error)) << error.toStdString();
    const QString text = Words(PdfText(pdf));
    for (const QString& expected :
         {report.VerdictText(), kEntity, CauseLine(report.causes.front()),
          FindingLine(report.findings.front()), report.CountsText().simplified(),
          QStringLiteral("Bimestre: 2º (março e abril)"),
          QStringLiteral("Banco de dados: /dados/ARQ2024/KORV2024.FDB"),
          QStringLiteral("Conferido em: 14/05/2024 09:30:00"), ProgramVersionLine(),
          QStringLiteral("12.345.678,90"), QStringLiteral("Contador responsável:"), QStringLiteral("CRC:"),
          QStringLiteral("Assinatura:"), QStringLiteral("Local e data:"), QStringLiteral("página 1 de 1"),
          // The signed page names the bytes it judged: the checksum whole, on one line.
          QStringLiteral("REC_ORCD.TXT: 123.456 bytes, SHA-256 "
                         "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08")})
        EXPECT_TRUE(text.contains(Words(expected))) << expected.toStdString() << "\n--- in ---\n"
                                                    << text.toStdString();
    // The pictures go to a subfolder because PdfPictures empties the folder it is given, and the
    // scratch folder itself holds the PDF.
    ExpectWithinMargins(pdf, folder / "pages");
}

// Every page repeats the header and says which it is of how many.
TEST(ReportPdfTest, EveryPageHasItsHeaderAndNumber) {
    // Four hundred extra rows on the first finding push the report over several pages. The
    // assertion below requires at least three.
    CheckReport report = HandMadeReport();
    for (int row = 1; row <= 400; ++row)
        report.findings.front().rows << QStringLiteral("empenho %1/2024 de 12/03/2024: 1.000,00").arg(row);
    const fs::path folder = Scratch("pages");
    const QString pdf = PathText(folder / "Conferencia.pdf");
    ASSERT_TRUE(WriteReportPdf(report, pdf, nullptr));
    // PdfPages reads the "Pages:" line of pdfinfo and gives 0 when pdfinfo could not run, which
    // fails the assertion that follows.
    const int pages = PdfPages(pdf);
    ASSERT_GE(pages, 3);
    for (int page = 1; page <= pages; ++page) {
        // With a page number, PdfText passes the same number to -f and -l, so only that page's
        // text is searched.
        const QString text = Words(PdfText(pdf, page));
        EXPECT_TRUE(text.contains(QStringLiteral("página %1 de %2").arg(page).arg(pages)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(report.title)) << "page " << page;
        EXPECT_TRUE(text.contains(kEntity)) << "page " << page;
    }
    EXPECT_TRUE(Words(PdfText(pdf, pages)).contains(QStringLiteral("Assinatura:")));
    // The last added row must appear somewhere in the whole document's text, after the others have
    // filled the earlier pages.
    EXPECT_TRUE(Words(PdfText(pdf)).contains(QStringLiteral("empenho 400/2024")));
    ExpectWithinMargins(pdf, folder / "pictures");
}

// A text longer than a line, in each place of the report: it wraps, to its last character, and nothing
// runs past the margin.
struct LongTextCase {
    const char* name;
    void (*place)(CheckReport& report, const QString& text);
};

// The loop adds numbered pieces with three zero-padded digits until there are at least 490
// characters, then adds the marker. With words each piece is 11 characters, so 45 pieces give 495
// and the total is 505. Without words, 164 three-digit pieces give 492 and the total is 502, one
// word with no blank.
QString LongText(bool words) {
    QString text;
    for (int n = 0; text.size() < 490; ++n)
        text += (words ? QStringLiteral("palavra%1 ") : QStringLiteral("%1")).arg(n, 3, 10, QChar(u'0'));
    return text + QStringLiteral("FIMDOTEXTO");
}

class ReportLongTextTest : public ::testing::TestWithParam<std::tuple<LongTextCase, bool>> {};

TEST_P(ReportLongTextTest, WrapsWhole) {
    // The Combine tuple gives the place to write the text and whether the text has blanks.
    const auto& [where, words] = GetParam();
    const QString text = LongText(words);
    ASSERT_GE(text.size(), 500);
    CheckReport report = HandMadeReport();
    where.place(report, text);
    // The folder name carries both parameters, so no two cases share a scratch folder.
    const fs::path folder = Scratch(std::string(where.name) + (words ? "_words" : "_one_word"));
    const QString pdf = PathText(folder / "Conferencia.pdf");
    ASSERT_TRUE(WriteReportPdf(report, pdf, nullptr));
    // A word broken across lines reads whole once the breaks are taken out.
    QString read = PdfText(pdf);
    // Every kind of whitespace is removed from what pdftotext read, and only blanks from the
    // expected text. A break inserted inside a word then still matches, but the characters must
    // come back in order up to FIMDOTEXTO.
    read.remove(QRegularExpression(QStringLiteral("\\s")));
    QString expected = text;
    expected.remove(u' ');
    EXPECT_TRUE(read.contains(expected)) << read.toStdString();
    ExpectWithinMargins(pdf, folder / "pages");
}

// This crosses eight places with the two forms of text, sixteen cases named like
// "finding_row_words".
INSTANTIATE_TEST_SUITE_P(Places, ReportLongTextTest,
                         ::testing::Combine(
                             ::testing::Values(LongTextCase{"finding",
                                                            [](CheckReport& into, const QString& longText) {
                                                                // Each place edits the first finding, cause, check
                                                                // or file of HandMadeReport, which gives one of
                                                                // each, or appends a note or heading line.
                                                                into.findings.front().text = longText;
                                                            }},
                                               LongTextCase{"finding_row",
                                                            [](CheckReport& into, const QString& longText) {
                                                                into.findings.front().rows << longText;
                                                            }},
                                               LongTextCase{"cause",
                                                            [](CheckReport& into, const QString& longText) {
                                                                into.causes.front().text = longText;
                                                            }},
                                               LongTextCase{"cause_row",
                                                            [](CheckReport& into, const QString& longText) {
                                                                into.causes.front().rows << longText;
                                                            }},
                                               LongTextCase{"note",
                                                            [](CheckReport& into, const QString& longText) {
                                                                into.notes.push_back({"E01", longText});
                                                            }},
                                               LongTextCase{"check",
                                                            [](CheckReport& into, const QString& longText) {
                                                                into.checks.front().text = longText;
                                                            }},
                                               LongTextCase{"file_checked",
                                                            [](CheckReport& into, const QString& longText) {
                                                                into.files.front().checked = longText;
                                                            }},
                                               LongTextCase{"heading",
                                                            [](CheckReport& into, const QString& longText) {
                                                                into.heading << longText;
                                                            }}),
                             ::testing::Bool()),
                         [](const auto& testCase) {
                             // The case name is built the same way as the scratch folder name in
                             // WrapsWhole.
                             return std::string(std::get<0>(testCase.param).name) +
                                    (std::get<1>(testCase.param) ? "_words" : "_one_word");
                         });

// Either form is put in place whole, or not at all: a folder that does not exist leaves nothing behind
// and says why.
struct WriteCase {
    const char* name;
    // The function takes the report, the target path and an optional error text, and returns
    // whether the file was put in place.
    bool (*write)(const CheckReport&, const QString&, QString*);
    const char* fileName;
};

class ReportWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ReportWriteTest, WholeOrNothing) {
    const WriteCase& c = GetParam();
    const CheckReport report = HandMadeReport();
    const fs::path folder = Scratch(std::string("write_") + c.name);
    QString error;
    // The target's parent folder does not exist, so the write must fail and give a reason. Neither
    // that folder nor any other file may appear in the scratch folder.
    EXPECT_FALSE(c.write(report, PathText(folder / "missing" / c.fileName), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(fs::exists(folder / "missing"));
    EXPECT_TRUE(fs::is_empty(folder));

    const fs::path target = folder / c.fileName;
    ASSERT_TRUE(c.write(report, PathText(target), &error)) << error.toStdString();
    // After a successful write the folder holds exactly one entry, the target, with nothing left
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    QFile file(PathText(target));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The text form is compared byte for byte: the report's Text as UTF-8 with each "\n" turned
    // into "\r\n". The PDF form is checked only by its "%PDF-" signature.
    if (c.write == &WriteReportText)
        EXPECT_EQ(bytes, report.Text().toUtf8().replace("\n", "\r\n"));
    else
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
}

INSTANTIATE_TEST_SUITE_P(Forms, ReportWriteTest,
                         ::testing::Values(WriteCase{"pdf", &WriteReportPdf, "Conferencia_2024_2bim.pdf"},
                                           WriteCase{"text", &WriteReportText, "Conferencia_2024_2bim.txt"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ReportPdfTest, PdfNameFollowsTheTextName) {
    // HandMadeReport's saveFileName is "Conferencia_2024_2bim.txt", so the PDF name swaps only the
    // extension.
    EXPECT_EQ(PdfFileName(HandMadeReport()), QStringLiteral("Conferencia_2024_2bim.pdf"));
}

} // namespace
} // namespace lrf::test
