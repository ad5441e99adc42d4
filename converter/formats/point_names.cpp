#include "formats/point_names.h"

#include "formats/text_edit.h"

namespace polnex {

namespace {

constexpr std::size_t kHeaderSize = 180;
constexpr std::size_t kLineSize = 30;
constexpr std::size_t kFirstTextSize = 25;
constexpr std::int64_t kSecondFeatureOffset = 100000;

}  // namespace

PointNameFile ReadPointNames(std::span<const std::uint8_t> ctx,
                             const std::function<void(float)>& progress) {
  PointNameFile file;
  auto byte_at = [&](std::size_t at) -> std::uint8_t { return at < ctx.size() ? ctx[at] : 0; };

  for (std::size_t pos = kHeaderSize; pos < ctx.size();) {
    if (progress) {
      progress(static_cast<float>(static_cast<double>(pos + 1) /
                                              static_cast<double>(ctx.size()) * 100.0));
    }
    const std::size_t lines = ctx[pos];
    // The point number is unsigned: high byte x 256 + low byte.
    const std::int64_t point = byte_at(pos + 4) * 256 + byte_at(pos + 3);
    const std::size_t text_size = lines == 0 ? 0 : kFirstTextSize + kLineSize * (lines - 1);
    const std::size_t text_start = pos + 5;
    const std::size_t entry_end = lines == 0 ? pos + kLineSize : pos + kLineSize * lines;
    if (entry_end > ctx.size()) file.cut_short = true;

    std::string text;
    for (std::size_t at = text_start; at < text_start + text_size && at < ctx.size(); ++at) {
      if (ctx[at] != 0) text += static_cast<char>(ctx[at]);
    }
    text = std::string(Trimmed(text));

    const std::size_t tilde = text.find('~');
    if (tilde == std::string::npos) {
      file.entries.push_back({point, std::move(text)});
    } else {
      // The blanks before the "~" stay with the first feature; further "~" stay in
      // the second.
      file.entries.push_back({point, text.substr(0, tilde)});
      file.entries.push_back({point + kSecondFeatureOffset, text.substr(tilde + 1)});
    }
    pos = entry_end;
  }
  return file;
}

DescriptionParts SplitComment(std::string_view text, std::string_view delimiter) {
  const std::size_t at = delimiter.empty() ? std::string_view::npos : text.find(delimiter);
  if (at == std::string_view::npos) return {std::string(text), {}, false};
  return {std::string(text.substr(0, at)), std::string(text.substr(at + delimiter.size())), true};
}

}  // namespace polnex
