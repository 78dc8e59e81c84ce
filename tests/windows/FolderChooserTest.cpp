// The output folder: the final separator, and the chooser behind "..." opened over real folders.
#include "app/ShellTreeView.h"
#include "app/f_Diretorio.h"
#include "export/base/Windows1252.h"
#include "export/run/DefaultFolders.h"
#include "export/run/FolderText.h"
#include "settings/Installation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using lrf::ChooseOutputFolder;
using lrf::ShellTreeView;
using lrf::TFrmDiretorio;

namespace {

// The one platform difference of these cases: where their folders are. On Windows, drive letters: a
// folder with accents on C: and K:, a second drive mapped to a scratch folder of the tests (under Wine
// C: is the tests' own prefix's drive and ctest maps K:); elsewhere the tests' scratch folder and "/".
struct Places {
    QString base;            // the folders of the cases are made here
    QString top;             // the root of the drive that holds `base`
    QString secondDrive;     // the root of another drive, empty where there is none
    QStringList desktopTops; // what "Outras Pastas" shows on top, each reachable
    QString desktopPath;     // the item selected then, empty for none
    QString fixedRoot;       // the chooser's own root, KORV_8 (with the home folder at `base`/home)
    bool standIns;           // other folders stand in for a missing fixed root
};

struct SeparatorCase {
    const char* name;
    QString typed;
    QString expected;
};

#ifdef _WIN32
const Places kPlaces{.base = u"C:/Contábil/Exportação"_s,
                     .top = u"C:/"_s,
                     .secondDrive = u"K:/"_s,
                     .desktopTops = {u"C:/"_s, u"K:/"_s},
                     .desktopPath = QString(),
                     .fixedRoot = u"C:/KORV_8"_s,
                     .standIns = false};
const SeparatorCase kSeparatorCases[] = {
    {"no final separator", u"C:\\Contábil\\Exportação"_s, u"C:\\Contábil\\Exportação\\"_s},
    {"final separator", u"K:\\Saida\\"_s, u"K:\\Saida\\"_s},
    {"a drive", u"C:"_s, u"C:\\"_s},
    {"a drive's root", u"K:\\"_s, u"K:\\"_s},
    {"empty", QString(), u"\\"_s},
    {"blanks only", u"   "_s, u"   \\"_s},
    {"blanks after the separator", u"C:\\Saida\\  "_s, u"C:\\Saida\\  "_s},
    {"blanks around, no separator", u"  C:\\Saida  "_s, u"  C:\\Saida  \\"_s},
    {"written with slashes", u"C:/Saida"_s, u"C:/Saida\\"_s},
};
#else
const Places kPlaces{.base = QStringLiteral(LRF_TEST_TMP "/folder_chooser"),
                     .top = u"/"_s,
                     .secondDrive = QString(),
                     .desktopTops = {u"/tmp"_s},
                     .desktopPath = u"/"_s,
                     .fixedRoot = QStringLiteral(LRF_TEST_TMP "/folder_chooser/home/KORV_8"),
                     .standIns = true};
const SeparatorCase kSeparatorCases[] = {
    {"no final separator", u"/tmp/Saida"_s, u"/tmp/Saida/"_s},
    {"final separator", u"/tmp/Saida/"_s, u"/tmp/Saida/"_s},
    {"empty", QString(), u"/"_s},
    {"blanks only", u"   "_s, u"   /"_s},
    {"blanks after the separator", u"/tmp/Saida/  "_s, u"/tmp/Saida/  "_s},
    {"blanks around, no separator", u"  /tmp/Saida  "_s, u"  /tmp/Saida  /"_s},
    {"root", u"/"_s, u"/"_s},
    {"other separator is a character", u"C:\\Saida"_s, u"C:\\Saida/"_s},
};
#endif

const QString kBase = kPlaces.base;

QString Folder(const QString& name) {
    return kBase + u'/' + name;
}

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Why the cases cannot make their folders here; empty when they can. On Windows they write on C: and
// K:, which must be given as scratch drives, as for the settings' tests.
QString FoldersUnavailable() {
#ifdef _WIN32
    if (!qEnvironmentVariable("LRF_TEST_DRIVES").contains(u'C'))
        return u"would make folders on this machine's drive C:; give it as a scratch drive: "
               "LRF_TEST_DRIVES=CK"_s;
#endif
    return {};
}

// Why `path` cannot be used here; empty when it can. The second drive must show the tests' own
// scratch folder: a file written there is read back through the drive.
QString Unreachable(const QString& path) {
    if (const QString why = FoldersUnavailable(); !why.isEmpty())
        return why;
    if (kPlaces.secondDrive.isEmpty() || !path.startsWith(kPlaces.secondDrive, Qt::CaseInsensitive))
        return {};
    static const QString why = [] {
        const QString folder = QStringLiteral(LRF_TEST_DRIVE_K);
        const QByteArray mark = QByteArray::number(QCoreApplication::applicationPid());
        QFile file(folder + u"/drive-mark"_s);
        if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(mark) != mark.size())
            return u"cannot write in "_s + folder;
        file.close();
        QFile seen(kPlaces.secondDrive + u"drive-mark"_s);
        if (!seen.open(QIODevice::ReadOnly) || seen.readAll() != mark)
            return kPlaces.secondDrive + u" is not mapped to "_s + folder +
                   u" (ctest maps it in the Wine prefix of WINEPREFIX; on Windows: subst K: <folder>)"_s;
        return QString();
    }();
    return why;
}

#define SKIP_UNLESS_REACHABLE(path)                                                                          \
    do {                                                                                                     \
        if (const QString why = Unreachable(path); !why.isEmpty())                                           \
            QSKIP(qPrintable(why));                                                                          \
    } while (false)

// Runs `scenario` once the chooser is open inside its modal loop; a scenario that leaves it open (a
// failed check) has it cancelled, so no test hangs. The watch ends with the returned timer, so one that
// never saw the chooser neither leaks nor acts in the next test.
[[nodiscard]] std::unique_ptr<QTimer> WhenChooserOpens(std::function<void(TFrmDiretorio&)> scenario) {
    auto timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [watch = timer.get(), scenario] {
        if (lrf::FrmDiretorio && lrf::FrmDiretorio->isVisible()) {
            watch->stop();
            TFrmDiretorio& dialog = *lrf::FrmDiretorio;
            scenario(dialog);
            if (lrf::FrmDiretorio == &dialog && dialog.isVisible())
                dialog.reject();
        }
    });
    timer->start(5);
    return timer;
}

// Waits until the tree shows the item of `path` and returns its place.
QRect ItemRect(ShellTreeView& tree, const QString& path) {
    QRect rect;
    for (int i = 0; i < 400 && rect.isEmpty(); ++i) {
        const QModelIndex index = tree.IndexOfPath(path);
        if (index.isValid())
            rect = tree.visualRect(index);
        if (rect.isEmpty())
            QTest::qWait(5);
    }
    return rect;
}

// A double click as the system sends it: press and release, then the double click and its release.
void DoubleClick(ShellTreeView& tree, QPoint at) {
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class FolderChooserTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void finalSeparator_data();
    void finalSeparator();
    void rootFollowsTheFolderText_data();
    void rootFollowsTheFolderText();
    void okGivesTheSelectedItem_data();
    void okGivesTheSelectedItem();
    void cancelLeavesTheText_data();
    void cancelLeavesTheText();
    void doubleClickChoosesOnlyWithTagOne();
    void rightClickSelects();
    void otherFoldersShowsTheWholeFileSystem();
    void missingChooserRootOpensNothing_data();
    void missingChooserRootOpensNothing();
    void chooserRootStandsIn_data();
    void chooserRootStandsIn();
    void layout();
};

void FolderChooserTest::initTestCase() {
    if (!FoldersUnavailable().isEmpty())
        return; // each case that needs its folders says why it skips
    QDir(kBase).removeRecursively();
    for (const char* name : {"korv", "korv/Empresas", "programa", "Saida", "Saida/Temp", "Saida/.oculto",
                             "Saida/com espaco", "Saida/Relatórios"})
        QVERIFY(QDir().mkpath(Folder(QString::fromUtf8(name))));
    QFile note(Folder(QStringLiteral("Saida/nota.txt")));
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.write("x");
    if (!kPlaces.secondDrive.isEmpty() && Unreachable(kPlaces.secondDrive).isEmpty())
        QVERIFY(QDir().mkpath(kPlaces.secondDrive + u"Saida/Temp"_s));
}

void FolderChooserTest::finalSeparator_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    for (const SeparatorCase& c : kSeparatorCases)
        QTest::newRow(c.name) << c.typed << c.expected;
}

void FolderChooserTest::finalSeparator() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(lrf::WithFinalSeparator(typed), expected);
}

void FolderChooserTest::rootFollowsTheFolderText_data() {
    QTest::addColumn<QString>("folderText");
    QTest::addColumn<QString>("expectedRoot");
    QTest::newRow("existing folder") << Folder(u"Saida"_s) << Folder(u"Saida"_s);
    QTest::newRow("existing folder with separator") << Folder(u"Saida/"_s) << Folder(u"Saida/"_s);
    QTest::newRow("missing folder") << Folder(u"nao/existe/"_s) << Folder(u"programa/"_s);
    QTest::newRow("a file, not a folder") << Folder(u"Saida/nota.txt"_s) << Folder(u"programa/"_s);
    QTest::newRow("existing folder with blanks") << u"  "_s + Folder(u"Saida"_s) << Folder(u"programa/"_s);
    QTest::newRow("empty: the chooser's own root") << QString() << Folder(u"korv/"_s);
    QTest::newRow("folder with accents") << Folder(u"Saida/Relatórios"_s) << Folder(u"Saida/Relatórios"_s);
    QTest::newRow("a drive's root") << Native(kPlaces.top) << Native(kPlaces.top);
    if (!kPlaces.secondDrive.isEmpty()) {
        QTest::newRow("another drive's root") << Native(kPlaces.secondDrive) << Native(kPlaces.secondDrive);
        QTest::newRow("a folder on another drive")
            << Native(kPlaces.secondDrive + u"Saida"_s) << Native(kPlaces.secondDrive + u"Saida"_s);
    }
}

void FolderChooserTest::rootFollowsTheFolderText() {
    QFETCH(QString, folderText);
    QFETCH(QString, expectedRoot);
    SKIP_UNLESS_REACHABLE(folderText);
    QString root;
    int tag = -1;
    const auto watch = WhenChooserOpens([&](TFrmDiretorio& dialog) {
        root = dialog.ShellTreeView1->Root();
        tag = dialog.Tag;
        dialog.reject();
    });
    const std::optional<QString> chosen =
        ChooseOutputFolder(nullptr, folderText, Folder(u"programa/"_s), Folder(u"korv/"_s));
    QCOMPARE(root, expectedRoot);
    QCOMPARE(tag, 1);
    QVERIFY(!chosen);
    QCOMPARE(lrf::FrmDiretorio, nullptr);
}

void FolderChooserTest::okGivesTheSelectedItem_data() {
    QTest::addColumn<QString>("folderText"); // where the chooser opens
    QTest::addColumn<QString>("select");     // empty: the root item, selected when the tree opens
    QTest::addColumn<QString>("expected");
    const QString saida = Folder(u"Saida"_s);
    QTest::newRow("the root item") << saida << QString() << Native(Folder(u"Saida/"_s));
    QTest::newRow("a folder") << saida << Folder(u"Saida/Temp"_s) << Native(Folder(u"Saida/Temp/"_s));
    QTest::newRow("a hidden folder") << saida << Folder(u"Saida/.oculto"_s)
                                     << Native(Folder(u"Saida/.oculto/"_s));
    QTest::newRow("a folder with a blank")
        << saida << Folder(u"Saida/com espaco"_s) << Native(Folder(u"Saida/com espaco/"_s));
    QTest::newRow("a folder with accents")
        << saida << Folder(u"Saida/Relatórios"_s) << Native(Folder(u"Saida/Relatórios/"_s));
    QTest::newRow("a file") << saida << Folder(u"Saida/nota.txt"_s) << Native(Folder(u"Saida/nota.txt/"_s));
    QTest::newRow("a drive's root") << Native(kPlaces.top) << QString() << Native(kPlaces.top);
    if (!kPlaces.secondDrive.isEmpty()) {
        const QString drive = kPlaces.secondDrive;
        QTest::newRow("another drive's root") << Native(drive) << QString() << Native(drive);
        QTest::newRow("a folder on another drive")
            << Native(drive) << drive + u"Saida"_s << Native(drive + u"Saida/"_s);
    }
}

void FolderChooserTest::okGivesTheSelectedItem() {
    QFETCH(QString, folderText);
    QFETCH(QString, select);
    QFETCH(QString, expected);
    SKIP_UNLESS_REACHABLE(folderText);
    const auto watch = WhenChooserOpens([&](TFrmDiretorio& dialog) {
        if (!select.isEmpty()) {
            const QRect rect = ItemRect(*dialog.ShellTreeView1, select);
            QVERIFY(!rect.isEmpty());
            QTest::mouseClick(dialog.ShellTreeView1->viewport(), Qt::LeftButton, {}, rect.center());
        }
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    });
    const std::optional<QString> chosen =
        ChooseOutputFolder(nullptr, folderText, Folder(u"programa/"_s), Folder(u"korv/"_s));
    QCOMPARE(chosen, std::optional<QString>(expected));
}

void FolderChooserTest::cancelLeavesTheText_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancela") << u"button"_s;
    QTest::newRow("Esc") << u"escape"_s;
    QTest::newRow("close box") << u"close"_s;
    QTest::newRow("OK with nothing selected") << u"nothing"_s;
}

void FolderChooserTest::cancelLeavesTheText() {
    QFETCH(QString, how);
    SKIP_UNLESS_REACHABLE(kBase);
    const auto watch = WhenChooserOpens([&](TFrmDiretorio& dialog) {
        // Something else is selected first: leaving must not take it.
        const QRect rect = ItemRect(*dialog.ShellTreeView1, Folder(u"Saida/Temp"_s));
        QVERIFY(!rect.isEmpty());
        QTest::mouseClick(dialog.ShellTreeView1->viewport(), Qt::LeftButton, {}, rect.center());
        if (how == u"button")
            QTest::mouseClick(dialog.BitBtn2, Qt::LeftButton);
        else if (how == u"escape")
            QTest::keyClick(dialog.ShellTreeView1, Qt::Key_Escape);
        else if (how == u"close")
            dialog.close();
        else {
            dialog.ShellTreeView1->clearSelection();
            QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        }
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(ChooseOutputFolder(nullptr, Folder(u"Saida"_s), Folder(u"programa/"_s), Folder(u"korv/"_s)),
             std::nullopt);
}

void FolderChooserTest::doubleClickChoosesOnlyWithTagOne() {
    SKIP_UNLESS_REACHABLE(kBase);
    // Tag 1, as "..." opens it: the double-clicked item is chosen at once.
    const auto watch = WhenChooserOpens([&](TFrmDiretorio& dialog) {
        const QRect rect = ItemRect(*dialog.ShellTreeView1, Folder(u"korv/Empresas"_s));
        QVERIFY(!rect.isEmpty());
        DoubleClick(*dialog.ShellTreeView1, rect.center());
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(ChooseOutputFolder(nullptr, QString(), Folder(u"programa/"_s), Folder(u"korv/"_s)),
             std::optional<QString>(Native(Folder(u"korv/Empresas/"_s))));

    // Tag 0: a double click does nothing special.
    TFrmDiretorio dialog(nullptr, Folder(u"korv"_s));
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect rect = ItemRect(*dialog.ShellTreeView1, Folder(u"korv/Empresas"_s));
    QVERIFY(!rect.isEmpty());
    DoubleClick(*dialog.ShellTreeView1, rect.center());
    QTest::qWait(20);
    QVERIFY(dialog.isVisible());
    QCOMPARE(finished.count(), 0);
    QCOMPARE(dialog.ShellTreeView1->Path(), Native(Folder(u"korv/Empresas"_s)));
}

void FolderChooserTest::rightClickSelects() {
    SKIP_UNLESS_REACHABLE(kBase);
    TFrmDiretorio dialog(nullptr, Folder(u"Saida"_s));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.ShellTreeView1->Path(), Native(Folder(u"Saida"_s)));
    const QRect rect = ItemRect(*dialog.ShellTreeView1, Folder(u"Saida/Temp"_s));
    QVERIFY(!rect.isEmpty());
    QTest::mouseClick(dialog.ShellTreeView1->viewport(), Qt::RightButton, {}, rect.center());
    QCOMPARE(dialog.ShellTreeView1->Path(), Native(Folder(u"Saida/Temp"_s)));
}

void FolderChooserTest::otherFoldersShowsTheWholeFileSystem() {
    for (const QString& top : kPlaces.desktopTops)
        SKIP_UNLESS_REACHABLE(top);
    TFrmDiretorio dialog(nullptr, Folder(u"Saida"_s));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    ShellTreeView& tree = *dialog.ShellTreeView1;
    QCOMPARE(tree.Root(), u"rfDesktop"_s);
    // The top of the file system: "/" with every folder under it, or every drive.
    QCOMPARE(tree.Path(), kPlaces.desktopPath);
    for (const QString& shown : kPlaces.desktopTops)
        QVERIFY2(!ItemRect(tree, shown).isEmpty(), qPrintable(shown));
    const int tops = kPlaces.secondDrive.isEmpty() ? 1 : int(QDir::drives().size());
    QTRY_COMPARE(tree.model()->rowCount(tree.rootIndex()), tops);
    // And back to a folder: only that folder is on top again.
    tree.SetRoot(Folder(u"korv"_s));
    QCOMPARE(tree.model()->rowCount(tree.rootIndex()), 1);
    QCOMPARE(tree.Path(), Native(Folder(u"korv"_s)));
}

void FolderChooserTest::missingChooserRootOpensNothing_data() {
    QTest::addColumn<QString>("folderText");
    QTest::newRow("existing folder") << Folder(u"Saida"_s);
    QTest::newRow("missing folder") << Folder(u"nao/existe"_s);
    QTest::newRow("empty") << QString();
}

void FolderChooserTest::missingChooserRootOpensNothing() {
    QFETCH(QString, folderText);
    SKIP_UNLESS_REACHABLE(kBase);
    bool opened = false;
    const auto watch = WhenChooserOpens([&](TFrmDiretorio&) { opened = true; });
    const QString root = Folder(u"sem-korv/"_s);
    QString error;
    try {
        ChooseOutputFolder(nullptr, folderText, Folder(u"programa/"_s), root);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    QCOMPARE(error, u"Error setting path: \""_s + root + u'"');
    QTest::qWait(20);
    QVERIFY(!opened);
    QCOMPARE(lrf::FrmDiretorio, nullptr);
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TFrmDiretorio*>(window));
}

// Off Windows the fixed root seldom exists: the installation's database folder, then the home folder,
// stand in for it, and the chooser opens there. On Windows it is the root, or the chooser says it is
// missing.
void FolderChooserTest::chooserRootStandsIn_data() {
    QTest::addColumn<bool>("fixedRootExists");
    QTest::addColumn<QString>("databaseFolder"); // Caminho_Base_Dados; empty: no settings file
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("opens");
    const QString fixed = Native(kPlaces.fixedRoot + u'/');
    QTest::newRow("KORV_8 exists") << true << Folder(u"korv"_s) << fixed << true;
    if (!kPlaces.standIns) {
        QTest::newRow("KORV_8 missing") << false << Folder(u"korv"_s) << fixed << false;
        return;
    }
    const QString home = Folder(u"home"_s);
    QTest::newRow("database folder") << false << Folder(u"korv"_s) << Folder(u"korv/"_s) << true;
    QTest::newRow("database folder missing") << false << Folder(u"nao/existe/"_s) << home + u'/' << true;
    QTest::newRow("no settings") << false << QString() << home + u'/' << true;
}

void FolderChooserTest::chooserRootStandsIn() {
    QFETCH(bool, fixedRootExists);
    QFETCH(QString, databaseFolder);
    QFETCH(QString, expected);
    QFETCH(bool, opens);
    SKIP_UNLESS_REACHABLE(kPlaces.fixedRoot);
    const QString home = Folder(u"home"_s);
    QDir(home).removeRecursively();
    QVERIFY(QDir().mkpath(home));
    QDir(kPlaces.fixedRoot).removeRecursively();
    if (fixedRootExists)
        QVERIFY(QDir().mkpath(kPlaces.fixedRoot));
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    const QString ini = Folder(u"Korv.ini"_s);
    if (!databaseFolder.isEmpty()) {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[KORV]\r\nano=2024\r\nCaminho_Base_Dados=" +
                   QByteArray::fromStdString(lrf::ToWindows1252(databaseFolder)) + "\r\n");
        file.close();
        lrf::UseSettingsFile(ini.toStdU16String());
    } else {
        lrf::UseSettingsFile(Folder(u"nao/Korv.ini"_s).toStdU16String());
    }
    const QString root = lrf::ChooserRoot();
    QString dialogRoot;
    QString error;
    try {
        const TFrmDiretorio dialog; // created with the program's own root
        dialogRoot = dialog.ShellTreeView1->Root();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    qputenv("HOME", oldHome);
    lrf::UseSettingsFile({});
    QCOMPARE(root, expected);
    if (opens)
        QCOMPARE(dialogRoot, expected);
    else
        QCOMPARE(error, u"Error setting path: \""_s + expected + u'"');
}

void FolderChooserTest::layout() {
    SKIP_UNLESS_REACHABLE(kBase);
    TFrmDiretorio dialog(nullptr, Folder(u"korv"_s));
    QCOMPARE(dialog.windowTitle(), u"Selecione a Entidade ..."_s);
    QCOMPARE(dialog.size(), QSize(385, 220));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.ShellTreeView1->mapTo(&dialog, QPoint(0, 0)), QPoint(9, 9));
    QCOMPARE(dialog.ShellTreeView1->size(), QSize(367, 168));
    QCOMPARE(dialog.ShellTreeView1->indentation(), 19);
    QVERIFY(dialog.btnOk->isDefault());
    QCOMPARE(dialog.btnOk->mapTo(&dialog, QPoint(0, 0)), QPoint(208, 184));
    QCOMPARE(dialog.BitBtn2->text(), u"Cancela"_s);
    QCOMPARE(dialog.BitBtn1->text(), u"Outras Pastas"_s);
    QCOMPARE(dialog.font().family(), u"MS Sans Serif"_s);
    QCOMPARE(dialog.font().pixelSize(), 11);
    if (QFontDatabase::families().isEmpty())
        QSKIP("this platform has no fonts (Qt for Windows offscreen, as under Wine): the face and the "
              "captions' widths cannot be measured");
    // Where that face is missing, the one closest to it; the captions fit their buttons.
    if (!QFontDatabase::hasFamily(u"MS Sans Serif"_s))
        QCOMPARE(QFontInfo(dialog.font()).family(), u"Liberation Sans"_s);
    for (QPushButton* button : {dialog.BitBtn1, dialog.btnOk, dialog.BitBtn2}) {
        QStyleOptionButton option;
        option.initFrom(button);
        const int room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const int needed = button->fontMetrics().horizontalAdvance(button->text()) + icon;
        QVERIFY2(needed <= room, qPrintable(u"%1: %2 > %3"_s.arg(button->text()).arg(needed).arg(room)));
    }
    QCOMPARE(dialog.ShellTreeView1->font().pixelSize(), 11);
}

QTEST_MAIN(FolderChooserTest)
#include "FolderChooserTest.moc"
