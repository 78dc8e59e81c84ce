// The files as they lie in the folder: their layouts, and each line cut into fields and amounts.
#include "export/base/RecordConventions.h"
#include "export/base/Windows1252.h"
#include "export/check/reading/Reading.h"

#include "export/history/RegularFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <limits>

namespace lrf::check {

using namespace Qt::StringLiterals;

namespace {

// How many faults of one file the details list; the count says how many there were.
constexpr int kFaultsListed = 20;

// What the check keeps stays bounded whatever the files hold. The export's longest line is under 200
// bytes; a line longer than this is a fault and is not kept.
constexpr std::size_t kLongestLine = 4096;
// The kept lines of all files together.
constexpr std::size_t kKeptBytes = std::size_t{12} << 20;
constexpr qint64 kChunk = 64 * 1024;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "-1234,56" as MoneyText writes it (fifteen whole digits at most), or the reason it is not. The
// separator is "," or "."; `dot` tells which.
std::optional<std::int64_t> ReadMoney(std::string_view text, bool& dot, QString& why) {
    std::string_view rest = text;
    const bool negative = !rest.empty() && rest.front() == '-';
    if (negative)
        rest.remove_prefix(1);
    const std::size_t at = rest.find_first_of(",.");
    if (at == std::string_view::npos || at == 0) {
        why = u"valor sem o separador decimal \",\""_s;
        return std::nullopt;
    }
    dot = rest[at] == '.';
    const std::string_view whole = rest.substr(0, at);
    const std::string_view decimals = rest.substr(at + 1);
    bool digits = decimals.size() == 2 && IsDigit(decimals[0]) && IsDigit(decimals[1]) && whole.size() <= 15;
    for (char c : whole)
        digits = digits && IsDigit(c);
    if (!digits || (whole.size() > 1 && whole.front() == '0')) {
        why = u"valor fora do formato de duas casas decimais"_s;
        return std::nullopt;
    }
    std::int64_t cents = 0;
    for (char c : whole)
        cents = cents * 10 + (c - '0');
    cents = cents * 100 + (decimals[0] - '0') * 10 + (decimals[1] - '0');
    if (negative && cents == 0) {
        why = u"zero escrito com sinal"_s;
        return std::nullopt;
    }
    return negative ? -cents : cents;
}

void Fault(FileOnDisk& file, int line, const QString& why) {
    ++file.formFaultCount;
    if (file.formFaultCount <= kFaultsListed)
        file.formFaults.push_back(line > 0 ? u"linha %1: %2"_s.arg(line).arg(why) : why);
}

// One file read line by line, keeping what the checks need within the bounds above.
class FileReader {
public:
    FileReader(FileOnDisk& file, FileIndex index, const Period& period, std::size_t& keptBytes)
        : file_(file), index_(index), layout_(Layout(index)), period_(period), keptBytes_(keptBytes) {}

    void Read(QIODevice& disk, const RunStop* stop) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        std::vector<char> chunk(static_cast<std::size_t>(kChunk));
        for (;;) {
            if (stop != nullptr && stop->Requested())
                throw ExportInterrupted();
            const qint64 got = disk.read(chunk.data(), kChunk);
            if (got < 0) {
                SetNotRead(u"o arquivo não pôde ser lido até o fim: "_s + disk.errorString());
                break;
            }
            if (got == 0)
                break;
            const std::string_view bytes(chunk.data(), static_cast<std::size_t>(got));
            hash.addData(QByteArrayView(bytes.data(), got));
            file_.size += got;
            Take(bytes);
        }
        if (tooLong_)
            TooLongLine();
        else if (!pending_.empty())
            Line(pending_, false);
        file_.sha256 = hash.result();
        file_.lineCount = number_;
        if (dotLines_ > 0)
            Fault(file_, 0,
                  u"separador decimal \".\" em vez de \",\" (%1 linha(s), a primeira a linha %2)"_s
                      .arg(dotLines_)
                      .arg(firstDotLine_));
    }

private:
    void Take(std::string_view bytes) {
        while (!bytes.empty()) {
            const std::size_t end = bytes.find('\n');
            const std::string_view part = bytes.substr(0, end);
            if (!tooLong_) {
                if (pending_.size() + part.size() > kLongestLine) {
                    tooLong_ = true;
                    pending_.clear();
                } else {
                    pending_.append(part);
                }
            }
            if (end == std::string_view::npos)
                return;
            bytes.remove_prefix(end + 1);
            if (tooLong_)
                TooLongLine();
            else
                Line(pending_, true);
            pending_.clear();
            tooLong_ = false;
        }
    }

    void TooLongLine() {
        ++number_;
        Fault(file_, number_, u"linha com mais de %1 bytes"_s.arg(kLongestLine));
    }

    void SetNotRead(const QString& why) {
        if (file_.notRead.isEmpty())
            file_.notRead = why;
    }

    // `text` without its "\n"; `terminated` false for the last line when the file does not end in one.
    void Line(std::string_view text, bool terminated) {
        ++number_;
        // Told once; the lines behind it are read as they are meant.
        if (number_ == 1 && text.starts_with("\xEF\xBB\xBF")) {
            Fault(file_, 0, u"começa com marca de ordem de bytes (BOM)"_s);
            text.remove_prefix(3);
        }
        if (!terminated) {
            Fault(file_, number_, u"última linha sem fim de linha CR LF"_s);
        } else if (!text.ends_with('\r')) {
            Fault(file_, number_, u"fim de linha LF sem CR"_s);
        } else {
            text.remove_suffix(1);
        }
        if (text.find('\r') != std::string_view::npos) {
            Fault(file_, number_, u"CR solto no meio da linha"_s);
            return;
        }
        if (!text.ends_with(';')) {
            Fault(file_, number_, u"a linha não termina em \";\""_s);
            return;
        }
        text.remove_suffix(1);
        std::vector<std::string_view> fields;
        for (std::size_t from = 0;;) {
            const std::size_t semicolon = text.find(';', from);
            fields.push_back(text.substr(from, semicolon - from));
            if (semicolon == std::string_view::npos)
                break;
            from = semicolon + 1;
        }
        LineOnDisk line;
        line.number = number_;
        for (std::size_t i = 0; i < layout_.KeyFields() && i < fields.size(); ++i)
            line.key.append(i > 0 ? ";" : "").append(fields[i]);
        if (fields.size() != layout_.FieldCount()) {
            Fault(file_, number_, u"%1 campos em vez de %2"_s.arg(fields.size()).arg(layout_.FieldCount()));
            // Its key still counts, so that one fault is one finding; its amounts are not compared.
            if (fields.size() > layout_.KeyFields()) {
                ++file_.linesWithoutAmounts;
                Keep(std::move(line));
            }
            return;
        }
        bool dot = false;
        for (std::size_t i = layout_.KeyFields(); i < layout_.FieldCount(); ++i) {
            QString why;
            bool fieldDot = false;
            const auto cents = ReadMoney(fields[i], fieldDot, why);
            if (!cents) {
                Fault(file_, number_,
                      u"%1 \"%2\": %3"_s.arg(AmountName(index_, i - layout_.KeyFields(), period_),
                                             KeyText(fields[i]), why));
                line.cents.clear();
                ++file_.linesWithoutAmounts;
                break;
            }
            dot = dot || fieldDot;
            line.cents.push_back(*cents);
        }
        if (dot && dotLines_++ == 0)
            firstDotLine_ = number_;
        // The amounts of one file, in cents and without sign, add up to at most kLargestCents: every sum
        // the checks make of them then fits in a Currency.
        for (std::int64_t cents : line.cents) {
            const std::int64_t magnitude = cents < 0 ? -cents : cents;
            if (magnitude > kLargestCents - magnitude_) {
                SetNotRead(u"linha %1: os valores do arquivo somam mais de %2, o maior total que a "
                           u"conferência soma; o arquivo não foi conferido depois dela"_s.arg(number_)
                               .arg(CentsDisplay(kLargestCents)));
                return;
            }
            magnitude_ += magnitude;
        }
        Keep(std::move(line));
    }

    void Keep(LineOnDisk line) {
        if (!file_.notRead.isEmpty())
            return;
        // With what the allocator and the checks' own sums by key take besides.
        constexpr std::size_t kAround = 64;
        const std::size_t cost =
            sizeof(LineOnDisk) + line.key.capacity() + line.cents.size() * sizeof(std::int64_t) + kAround;
        if (keptBytes_ + cost > kKeptBytes) {
            SetNotRead(
                u"o arquivo tem linhas demais para a conferência; ela parou na linha %1"_s.arg(line.number));
            return;
        }
        keptBytes_ += cost;
        file_.lines.push_back(std::move(line));
    }

    FileOnDisk& file_;
    FileIndex index_;
    const FileLayout& layout_;
    const Period& period_;
    std::size_t& keptBytes_;
    std::string pending_;
    bool tooLong_ = false;
    int number_ = 0;
    int dotLines_ = 0;
    int firstDotLine_ = 0;
    std::int64_t magnitude_ = 0;
};

} // namespace

void ReadFileFrom(QIODevice& device, FileIndex index, const Period& period, FileOnDisk& file,
                  const RunStop* stop) {
    std::size_t keptBytes = 0;
    file.wanted = true;
    file.present = true;
    FileReader(file, index, period, keptBytes).Read(device, stop);
}

void ReadFiles(CheckContext& context) {
    const CheckRequest& request = context.request;
    std::size_t keptBytes = 0;
    for (std::size_t f = 0; f < kFileCount; ++f) {
        FileOnDisk& file = context.files[f];
        const std::size_t step = StepOfFile(f);
        file.wanted = request.Wanted(step);
        for (const WrittenFile& written : request.written) {
            if (written.step != step)
                continue;
            file.written = &written;
            file.failedInRun = !written.created;
        }
        if (!file.wanted)
            continue;
        OpenedFile opened = OpenRegularFile(request.folderText + FileName(static_cast<FileIndex>(f)));
        if (!opened.file) {
            file.notRead = opened.whatIsThere;
            continue;
        }
        file.present = true;
        FileReader(file, static_cast<FileIndex>(f), request.bimester.period, keptBytes)
            .Read(*opened.file, request.stop);
    }
}

} // namespace lrf::check
