#include "window/qt/qt_text.h"

#include <QStringDecoder>
#include <array>

#include "formats/ansi_text.h"

namespace polnex::shell {

namespace {

// Windows-1252 from 0x80 to 0x9F; the other bytes are the Unicode code points of the
// same number. The five bytes the code page leaves unassigned keep their own.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QString FromWindows1252(std::string_view text) {
  QString result;
  result.reserve(static_cast<qsizetype>(text.size()));
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    result += QChar(byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char16_t{byte});
  }
  return result;
}

std::string ToWindows1252(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return polnex::ToWindows1252(
      std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString FromSystemText(std::string_view text) {
#ifdef _WIN32
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
#else
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString decoded = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  return utf8.hasError() ? FromWindows1252(text) : decoded;
#endif
}

std::string ToSystemText(const QString& text) { return text.toLocal8Bit().toStdString(); }

}  // namespace polnex::shell
