// The conferência's report window, filled with a report made by hand: the verdict in its level's colour,
// the files with their level, the tree that folds, every text whole, and the keyboard.
#include "AppTestRegistry.h"
#include "ReportFixture.h"

#include "app/FileCheckWindow.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>

Q_DECLARE_METATYPE(lrf::CheckReport)

namespace {

enum class Hue { Red, Amber, Green };

Hue HueOf(const QColor& colour) {
    if (colour.green() > colour.red())
        return Hue::Green;
    return colour.green() > colour.red() / 4 ? Hue::Amber : Hue::Red;
}

void ForEachItem(QTreeWidgetItem* item, const std::function<void(QTreeWidgetItem*)>& visit) {
    visit(item);
    for (int c = 0; c < item->childCount(); ++c)
        ForEachItem(item->child(c), visit);
}

void ForEachItem(QTreeWidget* tree, const std::function<void(QTreeWidgetItem*)>& visit) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        ForEachItem(tree->topLevelItem(i), visit);
}

} // namespace

class FileCheckWindowTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<lrf::TFrmConferencia> window_;

    template <class Widget> Widget* Find(const char* name) {
        auto* widget = window_->findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr)
            qFatal("no widget %s", name);
        return widget;
    }

    void Show(const lrf::CheckReport& report) {
        window_ = std::make_unique<lrf::TFrmConferencia>();
        window_->ShowReport(report);
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

private slots:
    void cleanup() { window_.reset(); }

    void verdictInItsLevelsColour_data() {
        QTest::addColumn<lrf::CheckReport>("report");
        QTest::addColumn<int>("hue");
        lrf::CheckReport pending = lrf::test::HandMadeReport();
        lrf::CheckReport error = pending;
        error.findings.push_back({"E01",
                                  lrf::CheckKind::Error,
                                  QStringLiteral("REC_ORCD.TXT"),
                                  QStringLiteral("falta a linha 3"),
                                  {},
                                  {}});
        lrf::CheckReport sendable = pending;
        sendable.findings.clear();
        QTest::newRow("erro") << error << static_cast<int>(Hue::Red);
        QTest::newRow("pendência") << pending << static_cast<int>(Hue::Amber);
        QTest::newRow("podem ser enviados") << sendable << static_cast<int>(Hue::Green);
    }
    void verdictInItsLevelsColour() {
        QFETCH(lrf::CheckReport, report);
        QFETCH(int, hue);
        Show(report);
        auto* verdict = Find<QLabel>("lblVeredito");
        QCOMPARE(verdict->text(), report.VerdictText());
        QVERIFY(verdict->wordWrap());
        QCOMPARE(static_cast<int>(HueOf(verdict->palette().color(QPalette::WindowText))), hue);
        // The verdict fits the window: a wrapped label, never one wider than it.
        QVERIFY(verdict->width() <= window_->width());
        QCOMPARE(Find<QLabel>("lblContagem")->text(), report.CountsText());
    }

    // Ten files, a finding of no file and the total under a heading that names five entities: every row of
    // the table in sight as the window opens, and still when it grows, the tree below taking the rest.
    void everyFileRowInSight() {
        lrf::CheckReport report = lrf::test::HandMadeReport();
        QString entities = QStringLiteral("Entidades: todas:");
        for (int e = 1; e <= 5; ++e)
            entities +=
                QStringLiteral(" %1 - Fundo Municipal de Previdência dos Servidores Públicos,").arg(e);
        report.heading << entities;
        while (report.files.size() < 10)
            report.files.push_back(report.files.front());
        report.findings.push_back(
            {"W06", lrf::CheckKind::Observation, QString(), QStringLiteral("sem arquivo"), {}, {}});
        Show(report);
        auto* files = Find<QTreeWidget>("tabArquivos");
        QCOMPARE(files->topLevelItemCount(), 12);
        for (const QSize size : {window_->size(), window_->size() + QSize(0, 200)}) {
            window_->resize(size);
            QTest::qWait(50);
            for (int i = 0; i < files->topLevelItemCount(); ++i) {
                const QRect row = files->visualItemRect(files->topLevelItem(i));
                QVERIFY2(!row.isEmpty() && row.bottom() < files->viewport()->height(),
                         qPrintable(QStringLiteral("row %1 of %2 at %3, the table's view %4 high")
                                        .arg(i + 1)
                                        .arg(files->topLevelItemCount())
                                        .arg(row.bottom())
                                        .arg(files->viewport()->height())));
            }
        }
    }

    // A finding of 500 characters, a cause and its rows: every item of both trees carries its whole text
    // in its tooltip, and the tree holds causes, then checks, each over what belongs to it.
    void treesHoldEveryTextWhole() {
        lrf::CheckReport report = lrf::test::HandMadeReport();
        QString longText;
        while (longText.size() < 500)
            longText += QStringLiteral("empenho sem categoria econômica na ficha 203 ");
        report.findings.front().text = longText;
        Show(report);
        auto* details = Find<QTreeWidget>("arvDetalhes");
        auto* files = Find<QTreeWidget>("tabArquivos");
        int items = 0;
        for (QTreeWidget* tree : {details, files}) {
            ForEachItem(tree, [&](QTreeWidgetItem* item) {
                ++items;
                for (int c = 0; c < tree->columnCount(); ++c)
                    QCOMPARE(item->toolTip(c), item->text(c));
            });
        }
        QCOMPARE(items, 10); // 7 in the tree, 3 in the table: the walk saw them all

        QTreeWidgetItem* causes = details->topLevelItem(0);
        QVERIFY(causes->text(0).startsWith(QStringLiteral("O que corrigir")));
        QVERIFY(causes->isExpanded());
        QCOMPARE(causes->childCount(), 1);
        QCOMPARE(causes->child(0)->text(0), QStringLiteral("1. ") + lrf::CauseLine(report.causes.front()));
        QCOMPARE(causes->child(0)->child(0)->text(0), report.causes.front().rows.front());
        QTreeWidgetItem* w01 = details->topLevelItem(2);
        QVERIFY(w01->text(0).startsWith(QStringLiteral("W01  PENDÊNCIA (1)  ")));
        QCOMPARE(w01->child(0)->text(0), lrf::FindingLine(report.findings.front()));
        QVERIFY(w01->child(0)->text(0).contains(longText));
        QCOMPARE(w01->child(0)->child(0)->text(0), QStringLiteral("ficha 203"));
        // The long line wraps within the tree's width, read whole without its tooltip.
        const QRect row = details->visualItemRect(w01->child(0));
        QVERIFY2(row.height() >= 4 * details->fontMetrics().height(),
                 qPrintable(QString::number(row.height())));
        QVERIFY(row.right() <= details->viewport()->width());
        QCOMPARE(files->topLevelItem(0)->text(10),
                 QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"));

        QCOMPARE(files->topLevelItemCount(), 3);
        QCOMPARE(files->topLevelItem(1)->text(0), QStringLiteral("DES_RZDA.TXT"));
        QCOMPARE(files->topLevelItem(1)->text(8), QStringLiteral("PENDÊNCIA"));
        QCOMPARE(files->topLevelItem(0)->text(3), QStringLiteral("12.345.678,90"));
        QCOMPARE(files->topLevelItem(2)->text(0), QStringLiteral("Total"));
        QCOMPARE(files->topLevelItem(2)->text(6), QStringLiteral("1"));
    }

    // From the tree, the arrows walk and fold it, and Tab reaches the table and every button in turn.
    void keyboardReachesEverything() {
        Show(lrf::test::HandMadeReport());
        window_->activateWindow();
        auto* details = Find<QTreeWidget>("arvDetalhes");
        QTRY_COMPARE(QApplication::focusWidget(), details);
        QCOMPARE(details->currentItem(), details->topLevelItem(0));
        QTest::keyClick(details, Qt::Key_Down);
        QTreeWidgetItem* cause = details->topLevelItem(0)->child(0);
        QCOMPARE(details->currentItem(), cause);
        QVERIFY(!cause->isExpanded());
        QTest::keyClick(details, Qt::Key_Right);
        QVERIFY(cause->isExpanded());
        QStringList reached;
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, QStringList({QStringLiteral("tabArquivos"), QStringLiteral("btnImprimir"),
                                       QStringLiteral("btnSalvarPdf"), QStringLiteral("btnSalvar"),
                                       QStringLiteral("btnFechar")}));
    }

    void offersThePdfBesideTheText() {
        Show(lrf::test::HandMadeReport());
        QCOMPARE(Find<QPushButton>("btnSalvarPdf")->text(), QStringLiteral("Salvar PDF..."));
        QCOMPARE(Find<QPushButton>("btnImprimir")->text(), QStringLiteral("Imprimir..."));
        // In the user's documents, never beside the files to send.
        const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QCOMPARE(window_->PdfPath(), documents.filePath(QStringLiteral("Conferencia_2024_2bim.pdf")));
        QCOMPARE(window_->SavePath(), documents.filePath(QStringLiteral("Conferencia_2024_2bim.txt")));
        QVERIFY(!window_->PdfPath().startsWith(QStringLiteral("/tmp/LRF/")));
    }

    // The header of the report above the verdict: what was judged is read without opening anything.
    void showsWhatWasJudged() {
        Show(lrf::test::HandMadeReport());
        const QString header = Find<QLabel>("lblCabecalho")->text();
        for (const char* part : {"Bimestre: 2º (março e abril)", "Exercício: 2024",
                                 "Banco de dados: /dados/ARQ2024/KORV2024.FDB", "Entidades: "})
            QVERIFY2(header.contains(QString::fromUtf8(part)), qPrintable(header));
        QVERIFY(Find<QLabel>("lblCabecalho")->y() < Find<QLabel>("lblVeredito")->y());
    }
};

LRF_APP_TEST(FileCheckWindowTest)
#include "FileCheckWindowTest.moc"
