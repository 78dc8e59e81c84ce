// lrf-export: the export run of the window, without a window. main parses the options and hands them to
// the mode they ask for (Commands.h).
#include "CommandLine.h"
#include "Commands.h"
#include "InterruptibleRun.h"
#include "export/base/ExportError.h"
#include "signals/TerminationSignals.h"
#include "translations/QtTranslations.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A PDF needs fonts, which only a QGuiApplication gives; every other run stays a QCoreApplication, which
// needs no display. The PDF's platform draws on no screen: "offscreen" here, where the platform named by
// default would open a display; Windows' own platform opens none.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const auto parsed = lrf::cli::ParseCommandLine(arguments);
    const auto* options = std::get_if<lrf::cli::Options>(&parsed);
    if (options == nullptr || !options->reportFile || !lrf::cli::IsPdfName(*options->reportFile))
        return std::make_unique<QCoreApplication>(argc, argv);
#ifndef _WIN32
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char** argv) {
    lrf::KeepQtNoticesFromUser();
    const lrf::TerminationSignals terminationSignals; // before the application object starts any thread
    const std::unique_ptr<QCoreApplication> application = MakeApplication(argc, argv);
    lrf::LoadQtTranslations(*application);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    const auto parsed = lrf::cli::ParseCommandLine(arguments);
    if (const auto* usage = std::get_if<lrf::cli::UsageError>(&parsed))
        return lrf::cli::UsageFailure(usage->message);
    const auto& options = std::get<lrf::cli::Options>(parsed);
    if (options.help || options.version) {
        const QString text = options.help ? lrf::cli::HelpText() : lrf::cli::VersionText() + u'\n';
        const QByteArray bytes = text.toUtf8();
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
        return std::fflush(stdout) == 0 ? lrf::cli::kExitSuccess : lrf::cli::kExitRunError;
    }
    int exitCode = lrf::cli::kExitRunError;
    try {
        exitCode = lrf::cli::RunCommand(lrf::cli::CommandFor(options), options);
    } catch (const std::exception& error) {
        lrf::cli::PrintError(lrf::ErrorMessageText(error.what()));
    }
    // The log is the report a script reads: when it could not be written, the run did not succeed.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        lrf::cli::PrintError(u"lrf-export: não foi possível escrever o registro na saída padrão"_s);
        return lrf::cli::kExitRunError;
    }
    // A signal that came as the run ended still means that it did not end as asked.
    if (const auto signal = lrf::cli::ReceivedSignal(); signal && exitCode != lrf::ExitCodeForSignal(*signal))
        return lrf::cli::ReportInterruption(*signal);
    return exitCode;
}
