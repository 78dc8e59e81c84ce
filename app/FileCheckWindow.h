#pragma once
// "Conferência dos arquivos": the report of a run (or of the files in the folder) in a fixed-width
// font, to read, save as a text file and close.
#include "export/check/FileCheck.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace lrf {

class TFrmConferencia : public QDialog {
    Q_OBJECT
public:
    explicit TFrmConferencia(QWidget* parent = nullptr);
    void ShowReport(const CheckReport& report);

    QPlainTextEdit* Memo;
    QPushButton* btnSalvar;
    QPushButton* btnFechar;

    void btnSalvarClick();
    // Where "Salvar..." offers to save: the checked folder, a name with the year and the bimester.
    QString SavePath() const { return savePath_; }

private:
    QString text_;
    QString savePath_;
};

} // namespace lrf
