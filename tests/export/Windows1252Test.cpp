// Windows-1252 bytes of the database and the output files against the program's own texts.
#include "export/base/Windows1252.h"
#include "settings/Windows1252Text.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace lrf {
namespace {

// The system's own Windows-1252: code page 1252 on Windows (Qt has no named codecs there), Qt's elsewhere.
class SystemCodec {
public:
#ifdef _WIN32
    bool Valid() const {
        return true;
    }
    QString Decode(char byte) {
        wchar_t units[2] = {};
        const int count = MultiByteToWideChar(1252, 0, &byte, 1, units, 2);
        return QString::fromWCharArray(units, count);
    }
    QByteArray Encode(const QString& text) {
        const std::wstring units = text.toStdWString();
        char bytes[8] = {};
        const int count =
            WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, units.data(), static_cast<int>(units.size()),
                                bytes, sizeof bytes, nullptr, nullptr);
        return QByteArray(bytes, count);
    }
#else
    bool Valid() const {
        return decoder_.isValid() && encoder_.isValid();
    }
    QString Decode(char byte) {
        return decoder_.decode(QByteArrayView(&byte, 1));
    }
    QByteArray Encode(const QString& text) {
        return encoder_.encode(text);
    }

private:
    QStringDecoder decoder_{"windows-1252"};
    QStringEncoder encoder_{"windows-1252"};
#endif
};

// Every byte both ways, by every route the program takes, against the system's own Windows-1252 codec, so
// a wrong entry in the program's one table shows here.
TEST(Windows1252Test, EveryByteBothWaysAgainstTheSystemCodec) {
    SystemCodec codec;
    ASSERT_TRUE(codec.Valid());
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const QString expected = codec.Decode(byte[0]);
        ASSERT_EQ(expected.size(), 1) << b;
        EXPECT_EQ(FromWindows1252(byte), expected) << b;
        EXPECT_EQ(Utf8FromWindows1252(byte), expected.toStdString()) << b;
        EXPECT_EQ(ToWindows1252(expected), byte) << b;
        const char16_t unit = expected.front().unicode();
        EXPECT_EQ(
            Windows1252FromUtf16Le(std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)}),
            byte)
            << b;
        EXPECT_EQ(codec.Encode(expected), QByteArray(byte.data(), 1)) << b;
    }
}

TEST(Windows1252Test, TextsAndCharactersWithoutAByte) {
    struct Case {
        QString text;
        std::string bytes;
    };
    const Case cases[] = {
        {QStringLiteral("Câmara de São José"), "C\xE2mara de S\xE3o Jos\xE9"},
        {QStringLiteral("Saúde – 1º Bim"), "Sa\xFA"
                                           "de \x96 1\xBA Bim"},
        {QStringLiteral("Ωx"), "?x"}, // no Windows-1252 byte
        {QString::fromUtf8("a\xF0\x9F\x98\x80"
                           "b"),
         "a?b"}, // outside the first plane: one "?"
        {QString(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToWindows1252(c.text), c.bytes) << c.text.toStdString();
    EXPECT_EQ(FromWindows1252(std::string_view("a\0b", 3)), QString(QStringLiteral("a")) + QChar(0) + u'b');
}

} // namespace
} // namespace lrf
