/*
 * Reads body plans from JSON and reports every problem as "file:line: what". The text runs through
 * an iterator that publishes its position, so the document built by the parser callbacks can note
 * the line of each key. ReadBodyPlans then walks that document, matches keys against the field
 * tables, lets a plan start as a copy of an earlier one, and multiplies the lengths by the plan's
 * size last. One problem anywhere makes its result empty. LoadBodyPlans feeds it from a file, and
 * PlansInRosterOrder sorts the plans and checks them against a list of creature kinds.
 */
#include "BodyPlan.h"

#include "engine/platform/FileSystem.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <variant>

namespace bodies {
namespace {

using Json = nlohmann::json;

// ---- JSON with the line of every key -------------------------------------------------------

/// Reads the text one character at a time and leaves where it got to in *at, so the parser's
/// callbacks know the line they are on.
class TrackingIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // Leaves *at alone: the end iterator is built with the same pointer and would otherwise move
    // the position to the end of the text before parsing starts.
    TrackingIterator(const char* p, const char** at) : p(p), at(at) {}
    reference operator*() const { return *p; }
    // *at ends up just past the character consumed, so its distance from the start of the text is
    // the number of characters read.
    TrackingIterator& operator++() {
        *at = ++p;
        return *this;
    }
    // Goes through the prefix form, so that this way of advancing publishes the position as well.
    TrackingIterator operator++(int) {
        TrackingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const TrackingIterator& other) const { return p == other.p; }

  private:
    const char* p;
    const char** at;
};

/// Builds the document and notes the line of each key and of each array element that is an
/// object or array, by JSON pointer ("/plans/3/torsoSize"). Numbers with a fraction are read
/// as float, exactly as a C++ float literal of the same text.
class LinedDocument : public nlohmann::json_sax<Json> {
  public:
    // Keeps both pointers without copying the text, so the text and the position variable must
    // outlive this object.
    LinedDocument(const char* begin, const char* const* at) : begin(begin), at(at) {}

    Json root;
    // Parts are joined as they stand, without the escaping of standard JSON pointers, so a lookup
    // has to build its pointer the same way. The root itself has no entry.
    std::map<std::string, int> lines;
    std::string error;  ///< "<line>: <what>" of a parse failure
    int errorLine = 0;

    /// The line of the last character read: the end of the token just parsed, or the one
    /// character a number is read past (never the next line's first, as it is not counted).
    int Line() const {
        const auto read = static_cast<std::size_t>(*at - begin);
        return LineAt(read > 0 ? read - 1 : 0);
    }
    int LineAt(std::size_t offset) const {
        // Counts from the start of the text on every call. The character at offset is left out, so
        // a newline belongs to the line it ends.
        return 1 + static_cast<int>(std::count(begin, begin + offset, '\n'));
    }

    // Returning true from a callback lets the parser go on and false stops it. Here only a number
    // out of range and a parse error stop it.
    bool null() override { return Add(nullptr); }
    bool boolean(bool v) override { return Add(v); }
    bool number_integer(number_integer_t v) override { return Add(v); }
    bool number_unsigned(number_unsigned_t v) override { return Add(v); }
    // Parses the text again as float instead of narrowing the double, which would round twice and
    // could differ in the last bit. A number such as 1e39 fits a double but no float and is
    // refused. Whole numbers do not come through here.
    bool number_float(number_float_t, const string_t& text) override {
        float v = 0.0f;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
            errorLine = Line();
            error = fmt::format("the number {} is out of range", text);
            return false;
        }
        // Widening a float to double is exact, so a later get<float>() returns the same bits.
        return Add(static_cast<double>(v));
    }
    bool string(string_t& v) override { return Add(v); }
    bool binary(binary_t& v) override { return Add(Json::binary(v)); }
    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_array() override { return Close(); }
    // Runs before the key's value arrives, so the name waits in pendingKey until Place or Open
    // uses it. Pointer() still names the enclosing object here. When a key is repeated, the later
    // line replaces the earlier one, as the later value does.
    bool key(string_t& k) override {
        pendingKey = k;
        lines[Pointer() + "/" + k] = Line();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) override {
        // The position counts the offending character as read, hence the step back by one.
        errorLine = LineAt(position > 0 ? position - 1 : 0);
        // The part up to the first ": " is cut off below, as the message gets its own line number;
        // a text without that separator stays whole.
        error = e.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..."
        if (const auto colon = error.find(": "); colon != std::string::npos) error = error.substr(colon + 2);
        return false;
    }

  private:
    // With the path {"plans", "3"} this gives "/plans/3"; at the root it gives an empty string, so
    // a top-level key becomes "/plans".
    std::string Pointer() const {
        std::string p;
        for (const std::string& part : path)
            p += "/" + part;
        return p;
    }
    // Stores a value at the parser's current place and returns its address, which Open keeps.
    // Appending may move the earlier elements of an array, but those are closed by then; the
    // containers in open are ancestors, and nothing is added to an ancestor's parent while it is
    // open.
    Json* Place(Json v) {
        if (open.empty()) {
            root = std::move(v);
            return &root;
        }
        Json& parent = *open.back();
        if (parent.is_object()) return &(parent[pendingKey] = std::move(v));
        parent.push_back(std::move(v));
        return &parent.back();
    }
    bool Add(Json v) {
        // The size before the value is placed is the index it will get: with two elements present,
        // the next is "/2". Noting it after Place would be off by one.
        if (!open.empty() && open.back()->is_array())
            lines[Pointer() + "/" + std::to_string(open.back()->size())] = Line();
        Place(std::move(v));
        return true;
    }
    // Enters a container: works out its key or index, stores it empty, then makes it the parent of
    // what follows. The index must be taken before Place, which changes the parent's size.
    bool Open(Json container) {
        std::string part;
        if (!open.empty()) {
            if (open.back()->is_object()) {
                part = pendingKey;
            } else {
                part = std::to_string(open.back()->size());
                lines[Pointer() + "/" + part] = Line();
            }
        }
        Json* placed = Place(std::move(container));
        // The root adds no part, so path stays one shorter than open. This test has to run before
        // the container is pushed.
        if (!open.empty()) path.push_back(part);
        open.push_back(placed);
        return true;
    }
    // Undoes Open: leaving "/plans/0" takes open from three entries to two and path from two to
    // one. Closing the root leaves both empty.
    bool Close() {
        open.pop_back();
        if (!path.empty() && !open.empty()) path.pop_back();
        return true;
    }

    const char* begin;
    const char* const* at;
    // The containers from the root down to the one being filled; they point into root, which must
    // not be copied or moved during the parse.
    std::vector<Json*> open;
    std::vector<std::string> path;
    std::string pendingKey;
};

// ---- The keys of a plan --------------------------------------------------------------------

enum class Kind {
    Length,  ///< world units, at least 0; multiplied by "size"
    // May be negative, and is left alone by "size".
    Number,  ///< an angle or a ratio
    Count,   ///< segments of a chain
    Flag,
    Size3,  ///< three lengths
    Pattern,
};

using Member = std::variant<float BodyPlan::*, int BodyPlan::*, bool BodyPlan::*, glm::vec3 BodyPlan::*,
                            HidePattern BodyPlan::*>;

// One key of a plan and where its value goes. The kind must match the type held in member, or
// std::get throws; Length and Number both go with a float.
struct Field {
    const char* key;
    Kind kind;
    Member member;
};

// ReadField and Scale both work from this table, so a new key of an existing kind needs just a
// line here. The kind also decides scaling: patternScale is a Length and grows with the body,
// while tailFlatten is a Number and does not.
const Field kFields[] = {
    {"biped", Kind::Flag, &BodyPlan::biped},
    {"hipHeight", Kind::Length, &BodyPlan::hipHeight},
    {"shoulderHeight", Kind::Length, &BodyPlan::shoulderHeight},
    {"torsoSize", Kind::Size3, &BodyPlan::torsoSize},
    {"torsoForward", Kind::Length, &BodyPlan::torsoForward},
    {"torsoPitch", Kind::Number, &BodyPlan::torsoPitch},
    {"neckSegments", Kind::Count, &BodyPlan::neckSegments},
    {"neckLength", Kind::Length, &BodyPlan::neckLength},
    {"neckRadius", Kind::Length, &BodyPlan::neckRadius},
    {"neckRiseStart", Kind::Number, &BodyPlan::neckRiseStart},
    {"neckRiseEnd", Kind::Number, &BodyPlan::neckRiseEnd},
    {"headSize", Kind::Size3, &BodyPlan::headSize},
    {"snoutSize", Kind::Size3, &BodyPlan::snoutSize},
    {"headPitch", Kind::Number, &BodyPlan::headPitch},
    {"teeth", Kind::Flag, &BodyPlan::teeth},
    {"tailSegments", Kind::Count, &BodyPlan::tailSegments},
    {"tailLength", Kind::Length, &BodyPlan::tailLength},
    {"tailRadius", Kind::Length, &BodyPlan::tailRadius},
    {"tailTipRadius", Kind::Length, &BodyPlan::tailTipRadius},
    {"tailRise", Kind::Number, &BodyPlan::tailRise},
    {"tailDroop", Kind::Number, &BodyPlan::tailDroop},
    {"tailFlatten", Kind::Number, &BodyPlan::tailFlatten},
    {"legRadius", Kind::Length, &BodyPlan::legRadius},
    {"frontLegRadius", Kind::Length, &BodyPlan::frontLegRadius},
    {"legSpread", Kind::Length, &BodyPlan::legSpread},
    {"sprawl", Kind::Number, &BodyPlan::sprawl},
    {"kneeForward", Kind::Number, &BodyPlan::kneeForward},
    {"footLength", Kind::Length, &BodyPlan::footLength},
    {"armLength", Kind::Length, &BodyPlan::armLength},
    {"armRadius", Kind::Length, &BodyPlan::armRadius},
    {"shell", Kind::Flag, &BodyPlan::shell},
    {"backArmour", Kind::Flag, &BodyPlan::backArmour},
    {"wideArmour", Kind::Flag, &BodyPlan::wideArmour},
    {"plates", Kind::Flag, &BodyPlan::plates},
    {"tailSpikes", Kind::Flag, &BodyPlan::tailSpikes},
    {"tailClub", Kind::Flag, &BodyPlan::tailClub},
    {"frill", Kind::Flag, &BodyPlan::frill},
    {"threeHorns", Kind::Flag, &BodyPlan::threeHorns},
    {"browHorns", Kind::Flag, &BodyPlan::browHorns},
    {"sail", Kind::Flag, &BodyPlan::sail},
    {"sailHeight", Kind::Length, &BodyPlan::sailHeight},
    {"crest", Kind::Flag, &BodyPlan::crest},
    {"sickleClaws", Kind::Flag, &BodyPlan::sickleClaws},
    {"beak", Kind::Flag, &BodyPlan::beak},
    {"tongue", Kind::Flag, &BodyPlan::tongue},
    {"pattern", Kind::Pattern, &BodyPlan::pattern},
    {"patternScale", Kind::Length, &BodyPlan::patternScale},
};

struct PaletteField {
    const char* key;
    glm::vec3 BodyPalette::*member;
};

// The message for an unknown colour in ReadPalette lists these names by hand, so a new entry has
// to be added there too.
const PaletteField kPaletteFields[] = {
    {"skin", &BodyPalette::skin},     {"belly", &BodyPalette::belly}, {"pattern", &BodyPalette::pattern},
    {"accent", &BodyPalette::accent}, {"horn", &BodyPalette::horn},   {"eye", &BodyPalette::eye},
    {"mouth", &BodyPalette::mouth},
};

// Matched with exact case. The names are repeated by hand in ReadField's error message.
const std::pair<const char*, HidePattern> kPatterns[] = {
    {"Plain", HidePattern::Plain},
    {"Stripes", HidePattern::Stripes},
    {"Spots", HidePattern::Spots},
    {"Saddle", HidePattern::Saddle},
};

// Upper limit for neckSegments and tailSegments, both included in the range 1 to 16.
constexpr int kMaxSegments = 16;

/// Collects the problems of one file, each with its line.
class Problems {
  public:
    // Holds references, so file and doc must outlive it. The document may still be empty at this
    // point, as lines are looked up only when a problem is added.
    Problems(const std::string& file, const LinedDocument& doc, std::vector<std::string>* out)
        : file(file), doc(doc), out(out) {}
    void At(const std::string& pointer, const std::string& what) {
        const auto it = doc.lines.find(pointer);
        Line(it != doc.lines.end() ? it->second : 1, what);
    }
    // Only collects; nothing reaches the caller's list until Flush.
    void Line(int line, const std::string& what) { found.emplace_back(line, what); }
    /// Hands the problems over in the order of their lines.
    void Flush() {
        // A stable sort keeps problems on the same line in the order they were found.
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [line, what] : found)
            out->push_back(fmt::format("{}:{}: {}", file, line, what));
        // Any() is false from here on, so a caller that needs the answer must ask before flushing.
        found.clear();
    }
    bool Any() const { return !found.empty(); }
    int LineOf(const std::string& pointer) const {
        const auto it = doc.lines.find(pointer);
        return it != doc.lines.end() ? it->second : 1;
    }

  private:
    const std::string& file;
    const LinedDocument& doc;
    std::vector<std::string>* out;
    std::vector<std::pair<int, std::string>> found;
};

/// value as a float, or nullopt when it is no number.
std::optional<float> Number(const Json& value) {
    // Accepts 2 as well as 2.0, but not true or "2".
    if (!value.is_number()) return std::nullopt;
    return value.get<float>();
}

// Maps 0 to 255 onto 0 to 1, so 51 becomes 0.2. The range is checked by ReadPalette beforehand.
glm::vec3 Rgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f};
}

/// Reads one key of a plan into plan; false (and a problem) when the value does not fit.
bool ReadField(const Field& field, const Json& value, BodyPlan& plan, const std::string& where,
               Problems& problems) {
    const std::string name = field.key;
    switch (field.kind) {
        case Kind::Length:
        case Kind::Number: {
            const auto v = Number(value);
            if (!v) {
                problems.At(where, name + ": expected a number");
                return false;
            }
            // Zero is allowed for a length, unlike the parts of a Size3; a Number may have either
            // sign.
            if (field.kind == Kind::Length && *v < 0.0f) {
                problems.At(where, fmt::format("{}: a length cannot be negative ({})", name, *v));
                return false;
            }
            plan.*std::get<float BodyPlan::*>(field.member) = *v;
            return true;
        }
        case Kind::Count: {
            // 3.0 is refused, since a number written with a fraction is stored as a float. The
            // range is tested as long long, before the narrowing to int, so a huge value cannot
            // wrap round into the range.
            if (!value.is_number_integer() || value.get<long long>() < 1 ||
                value.get<long long>() > kMaxSegments) {
                problems.At(where,
                            fmt::format("{}: expected a whole number from 1 to {}", name, kMaxSegments));
                return false;
            }
            plan.*std::get<int BodyPlan::*>(field.member) = value.get<int>();
            return true;
        }
        case Kind::Flag:
            if (!value.is_boolean()) {
                problems.At(where, name + ": expected true or false");
                return false;
            }
            plan.*std::get<bool BodyPlan::*>(field.member) = value.get<bool>();
            return true;
        case Kind::Size3: {
            glm::vec3 v{};
            // Collected in v first, so the plan keeps its old size unless all three numbers fit.
            // The loop stops at the first that does not.
            bool good = value.is_array() && value.size() == 3;
            for (std::size_t i = 0; good && i < 3; ++i) {
                const auto c = Number(value[i]);
                good = c && *c > 0.0f;
                if (good) v[static_cast<int>(i)] = *c;
            }
            if (!good) {
                problems.At(where, name + ": expected three numbers above 0 (width, height, length)");
                return false;
            }
            plan.*std::get<glm::vec3 BodyPlan::*>(field.member) = v;
            return true;
        }
        case Kind::Pattern: {
            if (value.is_string()) {
                for (const auto& [text, pattern] : kPatterns) {
                    if (value.get<std::string>() == text) {
                        plan.*std::get<HidePattern BodyPlan::*>(field.member) = pattern;
                        return true;
                    }
                }
            }
            problems.At(where, name + ": expected one of Plain, Stripes, Spots, Saddle");
            return false;
        }
    }
    // Every kind above returns from its own case; this ends the function for a value outside the
    // enum.
    return false;
}

// Overwrites the colours that are given and leaves the rest as they were, either the defaults or
// those of the "like" plan. A bad colour does not end the loop, so one run reports them all.
bool ReadPalette(const Json& value, BodyPalette& palette, const std::string& where, Problems& problems) {
    if (!value.is_object()) {
        problems.At(where, "palette: expected an object of colours");
        return false;
    }
    bool good = true;
    for (const auto& [key, colour] : value.items()) {
        const std::string at = where + "/" + key;
        const auto field = std::find_if(std::begin(kPaletteFields), std::end(kPaletteFields),
                                        [&](const PaletteField& f) { return key == f.key; });
        if (field == std::end(kPaletteFields)) {
            problems.At(at, "palette: unknown colour \"" + key +
                                "\" (skin, belly, pattern, accent, horn, eye, mouth)");
            good = false;
            continue;
        }
        bool fits = colour.is_array() && colour.size() == 3;
        // The type test comes first in each round, because get on a string or object would throw.
        for (std::size_t i = 0; fits && i < 3; ++i)
            fits = colour[i].is_number_integer() && colour[i].get<long long>() >= 0 &&
                   colour[i].get<long long>() <= 255;
        if (!fits) {
            problems.At(
                at, "palette: " + key + ": expected [red, green, blue], each a whole number from 0 to 255");
            good = false;
            continue;
        }
        palette.*(field->member) = Rgb(colour[0].get<int>(), colour[1].get<int>(), colour[2].get<int>());
    }
    return good;
}

/// Multiplies every length of the plan by size.
void Scale(BodyPlan& plan, float size) {
    // Flags, counts, angles and ratios stay as they are. With size 2 a hipHeight of 1.5 becomes 3,
    // while a torsoPitch of 10 stays 10.
    for (const Field& field : kFields) {
        if (field.kind == Kind::Length) plan.*std::get<float BodyPlan::*>(field.member) *= size;
        if (field.kind == Kind::Size3) plan.*std::get<glm::vec3 BodyPlan::*>(field.member) *= size;
    }
}

}  // namespace

// All or nothing: the result holds every plan or, when anything was wrong, none, with the problems
// in errors. That pointer must be valid whenever there is something to report.
std::vector<BodyPlan> ReadBodyPlans(std::string_view text, const std::string& file,
                                    std::vector<std::string>* errors) {
    // The one position shared by both iterators and the document; it is what ties a parser
    // callback to a line.
    const char* at = text.data();
    LinedDocument doc(text.data(), &at);
    Problems problems(file, doc, errors);
    const bool parsed = Json::sax_parse(TrackingIterator(text.data(), &at),
                                        TrackingIterator(text.data() + text.size(), &at), &doc);
    if (!parsed) {
        // The parser stops at its first error, so this is the only problem reported for such a
        // text.
        problems.Line(doc.errorLine, "not read as JSON: " + doc.error);
        problems.Flush();
        return {};
    }
    // The order of the tests matters: operator[] on a missing key would insert it, and on a value
    // that is neither object nor null it would throw.
    if (!doc.root.is_object() || !doc.root.contains("plans") || !doc.root["plans"].is_array()) {
        problems.Line(1, "expected an object with a \"plans\" array");
        problems.Flush();
        return {};
    }
    // A stray key is noted but the plans are still read, so their problems show up in the same
    // run. "about" is accepted and ignored.
    for (const auto& [key, value] : doc.root.items()) {
        if (key != "plans" && key != "about") problems.At("/" + key, "unknown key \"" + key + "\"");
    }

    // Each plan as read (before its size) and its size, for the plans that start "like" it.
    struct Read {
        // Kept unscaled so that sizes do not multiply. If A has hipHeight 2 and size 3, it comes
        // out at 6; a B like A with size 0.5 gets 1, not 3. Without a size of its own, B inherits
        // 3.
        BodyPlan plan;
        float size = 1.0f;
    };
    std::map<std::string, Read, std::less<>> read;
    std::vector<BodyPlan> plans;
    const Json& list = doc.root["plans"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = "/plans/" + std::to_string(i);
        const Json& entry = list[i];
        if (!entry.is_object()) {
            problems.At(where, fmt::format("plan {}: expected an object", i + 1));
            continue;
        }
        // Without a name the plan is skipped and its other keys go unchecked.
        if (!entry.contains("model") || !entry["model"].is_string() ||
            entry["model"].get<std::string>().empty()) {
            problems.Line(problems.LineOf(where), fmt::format("plan {}: expected a \"model\" name", i + 1));
            continue;
        }
        const std::string model = entry["model"].get<std::string>();
        Read current;
        bool good = true;
        if (entry.contains("like")) {
            const Json& like = entry["like"];
            // A plan enters read only at the end of its own round and only if it was good, so a
            // plan cannot be like itself, a later one or a faulty one.
            const auto base = like.is_string() ? read.find(like.get<std::string>()) : read.end();
            if (base == read.end()) {
                problems.At(
                    where + "/like",
                    "like: " + (like.is_string() ? "\"" + like.get<std::string>() + "\"" : like.dump()) +
                        " names no plan before this one");
                // Reading goes on from the default values, so that the plan's other problems are
                // found too.
                good = false;
            } else {
                current = base->second;
            }
        }
        // Set after the copy from the base, which would otherwise put the base's name and line
        // here.
        current.plan.model = model;
        current.plan.line = problems.LineOf(where);
        // The base is already copied, so the plan's own keys win wherever "like" stands in the
        // entry.
        for (const auto& [key, value] : entry.items()) {
            const std::string at = where + "/" + key;
            if (key == "model" || key == "note" || key == "like") continue;
            if (key == "size") {
                const auto size = Number(value);
                if (!size || *size <= 0.0f) {
                    problems.At(at, "size: expected a number above 0");
                    good = false;
                } else {
                    // Only remembered here; the lengths are multiplied once all keys are read, so
                    // the order of the keys does not matter.
                    current.size = *size;
                }
                continue;
            }
            if (key == "palette") {
                // The call stands before "&& good" so that it still runs, and reports, after an
                // earlier key has failed.
                good = ReadPalette(value, current.plan.palette, at, problems) && good;
                continue;
            }
            const auto field = std::find_if(std::begin(kFields), std::end(kFields),
                                            [&](const Field& f) { return key == f.key; });
            if (field == std::end(kFields)) {
                problems.At(at, "unknown key \"" + key + "\"");
                good = false;
                continue;
            }
            good = ReadField(*field, value, current.plan, at, problems) && good;
        }
        // Checked after the keys, so problems inside a repeated plan are reported as well. The
        // first plan stays in read.
        if (const auto first = read.find(model); first != read.end()) {
            problems.At(where + "/model", fmt::format("the model \"{}\" has a plan already (line {})", model,
                                                      first->second.plan.line));
            continue;
        }
        if (!good) continue;
        // Stored before scaling, as later plans build on the unscaled values; the copy below is
        // the one that gets scaled.
        read.emplace(model, current);
        BodyPlan plan = current.plan;
        Scale(plan, current.size);
        plans.push_back(std::move(plan));
    }
    // Asked before Flush, which empties the list.
    const bool faulty = problems.Any();
    problems.Flush();
    if (faulty) return {};
    return plans;
}

std::vector<BodyPlan> LoadBodyPlans(const std::filesystem::path& path, std::vector<std::string>* errors) {
    std::string why;
    // A file that cannot be read gives a single problem without a line number and no plans.
    auto text = engine::ReadFileText(path, &why);
    if (!text) {
        errors->push_back(fmt::format("{}: {}", path.string(), why));
        return {};
    }
    engine::StripUtf8Bom(*text);
    return ReadBodyPlans(*text, path.string(), errors);
}

// Returns the plans in the order of models. A kind without a plan and a plan without a kind are
// both reported and left out. The result is not emptied on a problem, unlike that of
// ReadBodyPlans, so the caller has to look at errors.
std::vector<BodyPlan> PlansInRosterOrder(std::vector<BodyPlan> plans,
                                         std::span<const std::string_view> models, const std::string& file,
                                         std::vector<std::string>* errors) {
    std::vector<BodyPlan> ordered;
    for (std::string_view model : models) {
        const auto it =
            std::find_if(plans.begin(), plans.end(), [&](const BodyPlan& p) { return p.model == model; });
        if (it == plans.end()) {
            errors->push_back(fmt::format("{}:1: no plan for the creature kind \"{}\"", file, model));
            continue;
        }
        // Copied rather than moved, because the loop below still needs the model names in plans.
        ordered.push_back(*it);
    }
    for (const BodyPlan& plan : plans) {
        if (std::find(models.begin(), models.end(), plan.model) == models.end())
            errors->push_back(
                fmt::format("{}:{}: \"{}\" is no creature kind (src/game/data/CreatureRoster.h)", file,
                            plan.line, plan.model));
    }
    return ordered;
}

}  // namespace bodies
