// The non-template parts of record JSON: number and string formatting, the depth-checked SAX reader, log lines.
#include "engine/RecordJson.h"

#include "engine/Log.h"

#include <array>
#include <charconv>
#include <cmath>

namespace engine::json_detail {

namespace {

// Length of the well-formed UTF-8 sequence that starts at p (a byte of 0x80 or above), 0 when ill-formed.
size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
  auto continuation = [&](size_t offset, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return p + offset < end && p[offset] >= low && p[offset] <= high;
  };
  unsigned char lead = p[0];
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // E0 would allow overlong forms and ED the UTF-16 surrogates.
    unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return continuation(1, low, high) && continuation(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    // F0 would allow overlong forms and F4 code points above U+10FFFF.
    unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
  }
  return 0;
}

bool PlainAscii(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

template <class T>
void AppendNumber(std::string& out, T value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  out.append(buffer, result.ptr);
}

template <class T>
void AppendReal(std::string& out, T value, const FieldPath& path) {
  if (!std::isfinite(value)) {
    Log::Error("ToJson: field '" + path.ToString() + "' is " + (std::isnan(value) ? "NaN" : "infinite") +
               ", which JSON cannot hold; written as 0");
    out += '0';
    return;
  }
  // A bare "-0" would read back as the integer 0 and lose the sign.
  if (value == 0 && std::signbit(value)) {
    out += "-0.0";
    return;
  }
  AppendNumber(out, value);
}

}  // namespace

void AppendString(std::string& out, std::string_view text, const FieldPath& path) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  bool replaced = false;
  out += '"';
  while (p < end) {
    const auto* run = p;
    while (p < end && PlainAscii(*p)) ++p;
    out.append(reinterpret_cast<const char*>(run), p - run);
    if (p == end) break;
    unsigned char c = *p;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++p;
    } else if (c < 0x20) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
      ++p;
    } else if (size_t length = Utf8SequenceLength(p, end); length != 0) {
      out.append(reinterpret_cast<const char*>(p), length);
      p += length;
    } else {
      out += "\xEF\xBF\xBD";
      replaced = true;
      ++p;
    }
  }
  out += '"';
  if (replaced) {
    Log::Warning("ToJson: field '" + path.ToString() + "' holds bytes that are not UTF-8; written as U+FFFD");
  }
}

void AppendSigned(std::string& out, int64_t value) { AppendNumber(out, value); }

void AppendUnsigned(std::string& out, uint64_t value) { AppendNumber(out, value); }

void AppendFloat(std::string& out, float value, const FieldPath& path) {
  if (!std::isfinite(value) || value == 0) {
    AppendReal(out, value, path);
    return;
  }
  char buffer[32];
  char* end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
  // JSON readers parse a number as a double and then round it to float. For a very few floats (such as
  // 7.038531e-26) the double nearest to the shortest text lies exactly halfway between two floats and
  // rounds to the wrong one; those are written in the double's shortest form, which rounds back exactly.
  double parsed = 0;
  std::from_chars(buffer, end, parsed);
  if (static_cast<float>(parsed) != value) {
    end = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value)).ptr;
  }
  out.append(buffer, end);
}

void AppendDouble(std::string& out, double value, const FieldPath& path) { AppendReal(out, value, path); }

const char* Describe(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a bool";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    case nlohmann::json::value_t::number_float: return "a number that is not a 64-bit integer";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "another kind of value";
  }
}

bool WarnType(const FieldPath& path, const std::string& wanted, const char* found) {
  Log::Warning("FromJson: field '" + path.ToString() + "' (" + wanted + ") holds " + found + "; ignored");
  return false;
}

bool WarnRange(const FieldPath& path, const std::string& wanted) {
  Log::Warning("FromJson: field '" + path.ToString() + "' (" + wanted + ") holds a number out of its range; ignored");
  return false;
}

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

bool FitsFloat(double value) {
  // Doubles from here up round to infinity: FLT_MAX plus half of its last place.
  static const double kOverflow = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
  return std::isfinite(value) && std::fabs(value) < kOverflow;
}

namespace {

// Feeds nlohmann's SAX events into the frames; returning false stops the parse.
class SaxReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  SaxReader(const SaxFrame& root, std::string* error) : root_(root), error_(error) {}

  bool null() override { return Scalar(nlohmann::json()); }
  bool boolean(bool value) override { return Scalar(nlohmann::json(value)); }
  bool number_integer(number_integer_t value) override { return Scalar(nlohmann::json(value)); }
  bool number_unsigned(number_unsigned_t value) override { return Scalar(nlohmann::json(value)); }
  bool number_float(number_float_t value, const string_t&) override { return Scalar(nlohmann::json(value)); }
  bool binary(binary_t&) override { return Scalar(nlohmann::json()); }

  bool string(string_t& value) override {
    if (!TakesValue()) return count_ != 0;
    SaxFrame& frame = frames_[count_ - 1];
    if (frame.slotOps != nullptr) frame.slotOps->string(frame.slot, value, frame.SlotPath());
    ++frame.index;
    return true;
  }

  bool key(string_t& key) override {
    if (skipping_ == 0) {
      SaxFrame& frame = frames_[count_ - 1];
      frame.selectField(frame.record, key, frame);
    }
    return true;
  }

  bool start_object(std::size_t) override { return Open(true); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    SetError(error_, e.what());
    return false;
  }

 private:
  // Whether a value at this point goes to a slot; false outside the root object or inside a skipped value.
  bool TakesValue() {
    if (count_ == 0) {
      SetError(error_, "the JSON text is not an object");
      return false;
    }
    return skipping_ == 0;
  }

  bool Scalar(const nlohmann::json& value) {
    if (!TakesValue()) return count_ != 0;
    SaxFrame& frame = frames_[count_ - 1];
    if (frame.slotOps != nullptr) frame.slotOps->scalar(frame.slot, value, frame.SlotPath());
    ++frame.index;
    return true;
  }

  bool Open(bool object) {
    if (++depth_ > kMaxDepth) {
      SetError(error_, "the JSON text nests arrays or objects deeper than " + std::to_string(kMaxDepth) + " levels");
      return false;
    }
    if (count_ == 0) {
      if (!object || started_) {
        SetError(error_, "the JSON text is not an object");
        return false;
      }
      started_ = true;
      frames_[count_++] = root_;
      return true;
    }
    if (skipping_ > 0) {
      ++skipping_;
      return true;
    }
    SaxFrame& frame = frames_[count_ - 1];
    FieldPath path = frame.SlotPath();
    ++frame.index;
    SaxFrame& child = frames_[count_];
    child = SaxFrame{};
    child.path = path;
    bool opened = frame.slotOps != nullptr &&
                  (object ? frame.slotOps->startObject(frame.slot, child, path)
                          : frame.slotOps->startArray(frame.slot, child, path));
    if (opened) {
      ++count_;
    } else {
      skipping_ = 1;
    }
    return true;
  }

  bool Close() {
    --depth_;
    if (skipping_ > 0) {
      --skipping_;
    } else {
      --count_;
    }
    return true;
  }

  const SaxFrame& root_;
  std::string* error_;
  // Frames refer to their parents' paths, so they live in a fixed array that never moves.
  std::array<SaxFrame, kMaxDepth> frames_;
  size_t count_ = 0;
  int depth_ = 0;
  int skipping_ = 0;  // levels open inside a value that is being skipped
  bool started_ = false;
};

}  // namespace

bool SaxRead(std::string_view text, const SaxFrame& root, std::string* error) {
  SaxReader reader(root, error);
  return nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &reader);
}

}  // namespace engine::json_detail
