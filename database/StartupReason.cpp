#include "database/StartupReason.h"

#include "database/DynamicLibrary.h"
#include "settings/AsciiText.h"
#include "settings/Installation.h"
#include "settings/ProfileReader.h"
#include "settings/Windows1252Text.h"

#include <string_view>
#include <system_error>

namespace lrf {
namespace {

constexpr std::string_view kSection = "KORV";

#ifdef _WIN32
// The installer puts Firebird's client beside the programs, under the name an empty DLL key loads.
constexpr bool kClientShipped = true;
#else
constexpr bool kClientShipped = false;
#endif

// The settings file as the operator finds it: through the links (the package's file lives in /etc).
std::filesystem::path ShownFile(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path shown = std::filesystem::weakly_canonical(file, error);
    return error ? file : shown;
}

bool IsYear(std::string_view text) {
    if (text.size() != 4)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// What the settings file lacks for the database's path; empty when the path was built from real values.
std::string SettingsFault(const std::filesystem::path& file) {
    const std::filesystem::path shown = ShownFile(file);
    const std::string name = Utf8FromPath(shown);
    std::error_code error;
    if (!std::filesystem::is_regular_file(shown, error))
        return "o arquivo de configuração " + Utf8FromPath(shown.filename()) +
               " não foi encontrado na pasta " + Utf8FromPath(shown.parent_path()) +
               ": crie-o ali, com a seção [KORV] e as chaves ano e Caminho_Base_Dados";
    const ProfileSection korv = ReadProfileSection(file, kSection);
    const std::string year = korv.Value("ano", "");
    if (year.empty() && korv.Value("Caminho_Base_Dados", "").empty())
        return "configure ano e Caminho_Base_Dados em " + name;
    const auto yearLine = korv.Line("ano");
    if (!yearLine)
        return "falta a chave ano na seção [KORV] de " + name + ": escreva o ano do exercício, como ano=2024";
    if (!IsYear(year))
        return "a chave ano de " + name + " não é um ano: \"" + Utf8FromSettingsText(*yearLine) +
               "\"; escreva o ano do exercício com quatro algarismos, como ano=2024";
    return {};
}

// A folder value that runs into "ARQ<ano>": the path rule adds no separator, and installations rely on it.
std::string SeparatorHint(const std::filesystem::path& file, const std::string& databasePath) {
    const std::string folder = ReadProfileSection(file, kSection).Value("Caminho_Base_Dados", "");
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\')
        return {};
    return "Caminho_Base_Dados (\"" + Utf8FromSettingsText(folder) +
           "\") não termina com a barra separadora de pastas, e o banco de dados foi procurado em " +
           Utf8FromSettingsText(databasePath) + ": termine o valor com a barra\n";
}

// The client library the driver could not load, as its message quotes it; empty for any other message.
std::string MissingClient(std::string_view engineText) {
    constexpr std::string_view kLead = "Cannot load the client library \"";
    const std::size_t start = engineText.find(kLead);
    if (start == std::string_view::npos)
        return {};
    const std::size_t from = start + kLead.size();
    const std::size_t end = engineText.find('"', from);
    return end == std::string_view::npos ? std::string() : std::string(engineText.substr(from, end - from));
}

// The engine's refusals an operator meets, each with what to do about it.
std::string EngineExplanation(std::string_view engineText, const std::string& databasePath,
                              const std::filesystem::path& settingsFile) {
    if (const std::string client = MissingClient(engineText); !client.empty()) {
        // The client comes with the program on Windows and with the system elsewhere; a DLL key may name
        // another one, or misname it.
        const std::string named = ReadProfileSection(settingsFile, kSection).Value("DLL", "");
        const bool keyNamesIt = !Trimmed(named, " \t").empty();
        const std::string key =
            keyNamesIt ? ", que a chave DLL de " + Utf8FromPath(ShownFile(settingsFile)) + " nomeia,"
                       : std::string();
        if (const int bits = ForeignModuleBitsIn(engineText); bits != 0) {
            const std::string which = keyNamesIt ? key : std::string(", o primeiro que o Windows encontrou,");
            return "o cliente do Firebird " + client + which + " é de " + std::to_string(bits) +
                   " bits, e este programa é de " + std::to_string(sizeof(void*) * 8) + " bits: " +
                   (keyNamesIt ? std::string("esvazie a chave DLL para usar o cliente do Firebird ") +
                                     (kClientShipped ? "instalado com o programa" : "do sistema") +
                                     ", ou nomeie nela um cliente do Firebird 3 de 64 bits\n"
                               : "instale o programa de novo, para repor na pasta dele o cliente do Firebird "
                                 "que vem com ele\n");
        }
        return "o cliente do Firebird " + client + key + " não foi encontrado: " +
               (kClientShipped
                    ? (keyNamesIt ? "corrija a chave DLL, ou esvazie-a para usar o cliente do Firebird "
                                    "instalado com o programa\n"
                                  : "instale o programa de novo, para repor na pasta dele o cliente "
                                    "do Firebird que vem com ele\n")
                    : "instale neste computador o cliente do Firebird 3 de 64 bits, o mesmo que o "
                      "KORV usa" +
                          std::string(keyNamesIt ? ", ou corrija a chave DLL\n" : "\n"));
    }
    // Without a host, a Windows client reaches the database through a server on this same computer
    // (Windows' local protocol); it has no engine of its own to open the file.
    if (Contains(engineText, "xnet://"))
        return "o banco de dados " + Utf8FromSettingsText(databasePath) +
               " foi pedido como um arquivo deste computador, e aqui o Firebird só abre um banco de dados "
               "por meio de um servidor: escreva em Servidor= (Korv.ini) o nome do servidor, ou "
               "Servidor=localhost quando o servidor do Firebird está neste computador\n";
    if (Contains(engineText, "Database already opened with engine instance"))
        return "o banco de dados está aberto por outro programa neste computador, e o Firebird embutido "
               "não o divide: para usá-lo junto com outro programa, use a instalação com servidor "
               "(Servidor=host em Korv.ini; o banco é aberto como host:caminho)\n";
    if (Contains(engineText, "File size is less than expected") ||
        Contains(engineText, "not a valid database"))
        return "o arquivo " + Utf8FromSettingsText(databasePath) +
               " não é um banco de dados do Firebird (ou está danificado)\n";
    if (Contains(engineText, "operating system directive") && Contains(engineText, "Permission denied"))
        return "o Firebird não pôde usar a sua pasta de travas, deixada por outro usuário deste computador "
               "(a pasta está no texto abaixo): apague-a, ou dê a este usuário permissão de escrita nela\n";
    return {};
}

} // namespace

std::string DatabasePathRefusal(const std::string& databasePath) {
    std::error_code error;
    static_cast<void>(std::filesystem::status(PathFromUtf8(databasePath), error));
    if (error == std::errc::too_many_symbolic_link_levels)
        return "o caminho do banco de dados passa por um ciclo de links simbólicos: " +
               Utf8FromSettingsText(databasePath);
    return {};
}

std::string ExplainedProbeFailure(const std::filesystem::path& settingsFile, const std::string& databasePath,
                                  const std::string& engineText) {
    if (std::string fault = SettingsFault(settingsFile); !fault.empty())
        return fault;
    const std::string engine = Utf8FromSettingsText(engineText);
    if (std::string explanation = EngineExplanation(engine, databasePath, settingsFile); !explanation.empty())
        return explanation + engine;
    return SeparatorHint(settingsFile, databasePath) + engine;
}

} // namespace lrf
