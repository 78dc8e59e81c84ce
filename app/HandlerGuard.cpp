/*
 * Turns an exception leaving a window handler into a critical message box. RunHandler calls the
 * handler; on a throw, it takes the message from what() through ErrorMessageText. A
 * StatementError's Detail() becomes the detailed text, with moreDetail appended.
 */
#include "app/HandlerGuard.h"

#include "export/base/ExportError.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

namespace lrf {

QString ApplicationTitle() {
    return QStringLiteral("LRF - TCE-MT");
}

// For example, "Falha" becomes "Falha.", while "(x)" is left alone because ')' sorts before '.'.
QString ErrorBoxText(const QString& message) {
    // By character code, so letters and digits get the full stop and ".", "!" or a line end do not.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void ShowErrorBox(const QString& message, const QString& detail) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ErrorBoxText(message), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setDetailedText(detail);
    box.exec();
}

void RunHandler(const std::function<void()>& handler, const QString& moreDetail) noexcept {
    // Joins with a newline only when both parts have text. For example, "a" and "b" give "a\nb",
    // while an empty detail gives just "b".
    const auto withMore = [&](const QString& detail) {
        return detail.isEmpty() || moreDetail.isEmpty() ? detail + moreDetail : detail + u'\n' + moreDetail;
    };
    try {
        handler();
    } catch (const StatementError& error) {
        ShowErrorBox(ErrorMessageText(error.what()), withMore(QString::fromStdString(error.Detail())));
    } catch (const std::exception& error) {
        ShowErrorBox(ErrorMessageText(error.what()), withMore({}));
    } catch (...) {
        ShowErrorBox(QStringLiteral("Erro desconhecido"), withMore({}));
    }
}

} // namespace lrf
