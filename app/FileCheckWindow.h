#pragma once
// "Conferência dos arquivos": the report of a run (or of the files in the folder) to look at: the verdict
// in its level's colour, the files with their level, and what to mend and every check as a tree that
// folds. It prints, saves as a PDF and saves the text form.
#include "export/check/FileCheck.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QSplitter;
class QTreeWidget;

namespace lrf {

class TFrmConferencia : public QDialog {
    Q_OBJECT
public:
    explicit TFrmConferencia(QWidget* parent = nullptr);
    void ShowReport(const CheckReport& report);

    QLabel* lblCabecalho;
    QLabel* lblVeredito;
    QLabel* lblContagem;
    QTreeWidget* tabArquivos;
    QTreeWidget* arvDetalhes;
    QPushButton* btnImprimir;
    QPushButton* btnSalvarPdf;
    QPushButton* btnSalvar;
    QPushButton* btnFechar;

    void btnImprimirClick();
    void btnSalvarPdfClick();
    void btnSalvarClick();
    // Where "Salvar..." offers to save: the user's documents folder, a name with the year and the
    // bimester; "Salvar PDF..." offers the same name ending in .pdf.
    static QString ReportFolder();
    QString SavePath() const { return savePath_; }
    QString PdfPath() const;
    // What "Salvar..." writes.
    QString ReportText() const { return report_.Text(); }

private:
    CheckReport report_;
    QString savePath_;
    QSplitter* splitter_;

    void FillFiles();
    void FillDetails();
};

} // namespace lrf
