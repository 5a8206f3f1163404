/*
 * Parses JSON in two passes. A SAX pass with BoundsCheck counts values and tracks nesting through
 * callbacks, and aborts as soon as either count passes a limit. Only when that pass finds nothing
 * wrong is the text parsed again, this time into a value.
 */
#include "receiver/BoundedJsonParser.h"

namespace vexta::receiver {
namespace {

using Json = nlohmann::json;

// A first pass that builds nothing and stops at the first bound crossed;
// only text that passes is parsed into a value.
class BoundsCheck : public nlohmann::json_sax<Json> {
public:
    // Stays Fine unless a callback sets it; the first bound crossed decides it.
    enum class Verdict { Fine, NotJson, TooDeep, TooMany };
    Verdict verdict = Verdict::Fine;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool key(string_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(); }
    bool start_array(std::size_t) override { return Open(); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        verdict = Verdict::NotJson;
        return false;
    }

private:
    bool Value() {
        if (++mValues <= BoundedJsonParser::kMaxValues)
            return true;
        verdict = Verdict::TooMany;
        return false;
    }
    // A container counts as a value itself. Example: "[[1]]" reaches depth 2 and counts 3 values.
    bool Open() {
        if (++mDepth > BoundedJsonParser::kMaxDepth) {
            verdict = Verdict::TooDeep;
            return false;
        }
        return Value();
    }
    // The parser calls an end only after the matching start, so the depth never goes below zero.
    bool Close() {
        --mDepth;
        return true;
    }

    size_t mDepth = 0;
    size_t mValues = 0;
};

} // namespace

bool BoundedJsonParser::Parse(std::string_view text, Json& value, std::string& detail) {
    BoundsCheck check;
    // With strict set, the whole text must be one JSON value with nothing after it; comments are
    // not accepted.
    bool whole = Json::sax_parse(text, &check, Json::input_format_t::json, true, false);
    switch (check.verdict) {
    case BoundsCheck::Verdict::TooDeep:
        detail = "the answer nests deeper than " + std::to_string(kMaxDepth);
        return false;
    case BoundsCheck::Verdict::TooMany:
        detail = "the answer holds more than " + std::to_string(kMaxValues) + " values";
        return false;
    case BoundsCheck::Verdict::NotJson:
    case BoundsCheck::Verdict::Fine:
        break;
    }
    // With exceptions off, bad input yields a discarded value instead of throwing, which the next
    // check turns into "not JSON".
    if (whole)
        value = Json::parse(text, nullptr, false);
    if (!whole || value.is_discarded()) {
        detail = "the answer is not JSON";
        return false;
    }
    return true;
}

} // namespace vexta::receiver
