#pragma once
// A report made by hand, as the conferência would give it for one entity's second bimester, and the
// tools that read a PDF back as a person would: its text (pdftotext) and its pages as pictures (pdftoppm).
#include "export/check/FileCheck.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

namespace lrf::test {

inline const QString kEntity = QStringLiteral("001 - PREFEITURA MUNICIPAL DE SÃO JOSÉ DOS QUATRO MARCOS");

inline CheckReport HandMadeReport() {
    CheckReport report;
    report.title = QStringLiteral("Conferência dos arquivos - 2º bimestre de 2024");
    report.folderText = QStringLiteral("/tmp/LRF/");
    report.saveFileName = QStringLiteral("Conferencia_2024_2bim.txt");
    report.heading << QStringLiteral("Banco de dados: /dados/ARQ2024/KORV2024.FDB")
                   << QStringLiteral("Exercício: 2024") << QStringLiteral("Bimestre: 2º (março e abril)")
                   << QStringLiteral("Entidades: ") + kEntity << QStringLiteral("Pasta: /tmp/LRF/")
                   << QStringLiteral("Conferido em: 14/05/2024 09:30:00");
    FileSummary revenue;
    revenue.fileName = QStringLiteral("REC_ORCD.TXT");
    revenue.present = true;
    revenue.lines = 42;
    revenue.checked = QStringLiteral("receita prevista");
    revenue.fileAmount = revenue.databaseAmount = Currency::FromUnits(123456789012);
    revenue.size = 123456;
    revenue.sha256 = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
    FileSummary expense = revenue;
    expense.fileName = QStringLiteral("DES_RZDA.TXT");
    expense.checked = QStringLiteral("empenhado no bimestre");
    expense.counts = {0, 1, 0};
    report.files = {revenue, expense};
    report.causes.push_back({1,
                             kEntity,
                             QStringLiteral("a ficha 203 não tem categoria econômica nem função; empenhado "
                                            "no bimestre 1.691,65"),
                             QStringLiteral("no cadastro da ficha da despesa"),
                             Currency::FromUnits(16916500),
                             {"W01", "W02"},
                             {QStringLiteral("empenho 45/2024 de 12/03/2024: 1.691,65")}});
    report.checks = {{"E01", CheckKind::Error, QStringLiteral("cada arquivo tem as linhas do banco"),
                      QStringLiteral("OK"), false},
                     {"W01", CheckKind::Pending,
                      QStringLiteral("a despesa por categoria é a despesa por função"),
                      QStringLiteral("PENDÊNCIA (1)"), false}};
    report.findings.push_back({"W01",
                               CheckKind::Pending,
                               QStringLiteral("DES_RZDA.TXT"),
                               QStringLiteral("empenhado sem categoria econômica: 1.691,65"),
                               {QStringLiteral("ficha 203")},
                               {1}});
    return report;
}

// What a program printed on its standard output, or "" when it could not run.
inline QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The PDF's text as pdftotext reads it, of one page or of all.
inline QString PdfText(const QString& pdf, int page = 0) {
    QStringList arguments;
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    return Run(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-"));
}

// Text with every run of blanks and line ends made one space: a line the PDF wrapped reads whole.
inline QString Words(const QString& text) {
    return text.simplified();
}

inline int PdfPages(const QString& pdf) {
    const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return 0;
}

// Each page at 50 dots per inch, in page order.
inline std::vector<QImage> PdfPictures(const QString& pdf, const std::filesystem::path& folder) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const QString prefix = QString::fromStdString((folder / "page").string());
    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), pdf, prefix});
    QStringList names = QDir(QString::fromStdString(folder.string()))
                            .entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    std::vector<QImage> pages;
    for (const QString& name : names)
        pages.emplace_back(QString::fromStdString(folder.string()) + u'/' + name);
    return pages;
}

// The first column, at 50 dots per inch, past the right margin of 15 mm on A4 (and 1 mm of slack).
inline constexpr int kPastRightMargin = static_cast<int>((210.0 - 15.0 + 1.0) / 25.4 * 50.0) + 1;

// Whether any dot from column `from` rightwards is not white.
inline bool InkFrom(const QImage& page, int from, int to = -1) {
    if (to < 0)
        to = page.width();
    for (int y = 0; y < page.height(); ++y)
        for (int x = from; x < to; ++x)
            if (qGray(page.pixel(x, y)) < 240)
                return true;
    return false;
}

} // namespace lrf::test
