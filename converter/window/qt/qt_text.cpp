/*
 * Converts text between QString and byte strings, Windows-1252 through the shared code-page
 * functions and system text through Qt's codecs.
 */
#include "window/qt/qt_text.h"

#include <QStringDecoder>

#include "formats/ansi_text.h"

namespace polnex::shell {

QString FromWindows1252(std::string_view text) {
  QString result;
  result.reserve(static_cast<qsizetype>(text.size()));
  for (const char c : text) {
    // Every character of the code page lies in the Basic Multilingual Plane.
    result += QChar(static_cast<char16_t>(CharacterOfWindows1252(static_cast<unsigned char>(c))));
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
  // decode() returns a lazy object; its conversion to QString does the work, so hasError() has an
  // answer only here. One invalid or cut-off sequence makes the whole text be read as
  // Windows-1252.
  return utf8.hasError() ? FromWindows1252(text) : decoded;
#endif
}

std::string ToSystemText(const QString& text) { return text.toLocal8Bit().toStdString(); }

}  // namespace polnex::shell
