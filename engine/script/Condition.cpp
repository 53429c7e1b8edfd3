/*
 * Parses a small boolean expression over a JSON snapshot, such as player.hp > 3 && text ~ 'Win',
 * and evaluates it. Parser builds a tree whose inner nodes are && and || and whose leaves compare
 * two operands, each a literal or a dotted path. Evaluate walks the tree against a snapshot, while
 * Sections and Describe visit the same operands to list the top-level keys they need and their
 * current values. Bad syntax throws std::invalid_argument while parsing; a missing field only
 * makes its comparison false.
 */
#include "engine/script/Condition.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace engine {

using nlohmann::json;

namespace {

enum class Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Contains, And, Or };

// The pseudo-field that stands for every visible UI text.
constexpr std::string_view kTextField = "text";
constexpr const char* kUiSection = "ui";

struct Operand {
    bool isPath = false;
    std::vector<std::string> path;  // when isPath
    json literal;                   // otherwise

    std::string PathText() const {
        std::string out;
        for (const auto& segment : path)
            out += (out.empty() ? "" : ".") + segment;
        return out;
    }
};

}  // namespace

// A node is either a comparison, with both operands filled and null children, or a join, with both
// children set and unused operands. The tree walks below rely on op to tell which.
struct Condition::Node {
    Op op = Op::Equal;
    Operand lhs, rhs;                   // comparisons
    std::unique_ptr<Node> left, right;  // && and ||
};

namespace {

// An empty segment would pass as well, but ParseWord never produces one.
bool IsIndex(const std::string& segment) {
    return std::all_of(segment.begin(), segment.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Follows the path by pointer and copies only the final value. In units.0.hp the 0 picks the first
// element if units is an array, but is an ordinary key if units is an object. A missing key, an
// index past the end or a step into a scalar gives nullopt, which differs from a field that holds
// JSON null.
std::optional<json> Lookup(const json& snapshot, const std::vector<std::string>& path) {
    const json* at = &snapshot;
    for (const auto& segment : path) {
        if (at->is_object()) {
            auto it = at->find(segment);
            if (it == at->end()) return std::nullopt;
            at = &*it;
        } else if (at->is_array() && IsIndex(segment)) {
            std::size_t index = 0;
            std::from_chars(segment.data(), segment.data() + segment.size(), index);
            if (index >= at->size()) return std::nullopt;
            at = &(*at)[index];
        } else {
            return std::nullopt;
        }
    }
    return *at;
}

// The ordering operators for two values of one kind (numbers or strings).
template <typename T>
bool Ordered(Op op, const T& x, const T& y) {
    switch (op) {
        case Op::Equal:
            return x == y;
        case Op::NotEqual:
            return x != y;
        case Op::Less:
            return x < y;
        case Op::LessEqual:
            return x <= y;
        case Op::Greater:
            return x > y;
        case Op::GreaterEqual:
            return x >= y;
        default:
            return false;
    }
}

// Numbers meet as doubles, so integer 3 equals 3.0. Strings are ordered by character value, which
// puts 'B' before 'a'.
bool Compare(Op op, const json& a, const json& b) {
    if (a.is_number() && b.is_number()) return Ordered(op, a.get<double>(), b.get<double>());
    if (a.is_string() && b.is_string()) {
        const auto& x = a.get_ref<const std::string&>();
        const auto& y = b.get_ref<const std::string&>();
        if (op == Op::Contains) return x.find(y) != std::string::npos;
        return Ordered(op, x, y);
    }
    // Values of different kinds are simply unequal: a boolean field != 1 is true, and == 1 is
    // false.
    if (op == Op::Equal) return a.type() == b.type() && a == b;
    if (op == Op::NotEqual) return a.type() != b.type() || a != b;
    return false;  // no order between booleans, arrays or values of different kinds
}

// The match is a case-sensitive substring search. An absent or non-array section, and entries
// whose text is missing or not a string, count as no match.
bool AnyUiTextContains(const json& snapshot, const json& needle) {
    auto ui = snapshot.find(kUiSection);
    if (ui == snapshot.end() || !ui->is_array()) return false;
    for (const auto& entry : *ui) {
        auto text = entry.find("text");
        if (text != entry.end() && Compare(Op::Contains, *text, needle)) return true;
    }
    return false;
}

bool EvaluateNode(const Condition::Node& node, const json& snapshot) {
    if (node.op == Op::And) return EvaluateNode(*node.left, snapshot) && EvaluateNode(*node.right, snapshot);
    if (node.op == Op::Or) return EvaluateNode(*node.left, snapshot) || EvaluateNode(*node.right, snapshot);
    // The right operand can be read as a literal without a check, because ParseComparison rejects
    // a path there.
    if (node.op == Op::Contains && node.lhs.isPath && node.lhs.path.size() == 1 &&
        node.lhs.path[0] == kTextField)
        return AnyUiTextContains(snapshot, node.rhs.literal);
    auto value = [&](const Operand& o) {
        return o.isPath ? Lookup(snapshot, o.path) : std::optional(o.literal);
    };
    auto a = value(node.lhs), b = value(node.rhs);
    // A missing field makes the comparison false for every operator, so hp != 3 is false, not
    // true, when hp is absent.
    return a && b && Compare(node.op, *a, *b);
}

// Visits the leaves from left to right and passes the operator along, since the callbacks need it
// to recognise the text pseudo-field.
template <typename F>
void ForEachOperand(const Condition::Node& node, F&& f) {
    if (node.left) ForEachOperand(*node.left, f);
    if (node.right) ForEachOperand(*node.right, f);
    if (node.op == Op::And || node.op == Op::Or) return;
    f(node.lhs, node.op);
    f(node.rhs, node.op);
}

// The name is special only with '~'; text == 'x' reads an ordinary top-level field called text.
bool IsTextPseudoField(const Operand& o, Op op) {
    return op == Op::Contains && o.isPath && o.path.size() == 1 && o.path[0] == kTextField;
}

// Recursive descent over: or := and ('||' and)*; and := cmp ('&&' cmp)*; cmp := operand op operand.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::unique_ptr<Condition::Node> ParseAll() {
        auto node = ParseOr();
        SkipSpace();
        // Anything left after a full expression is an error: "a == 1 b" reports the b at column 8.
        if (pos_ < text_.size()) Fail("unexpected '{}'", text_.substr(pos_, 1));
        return node;
    }

private:
    // The column comes from pos_, so a caller that has read past the faulty token must set pos_
    // back first.
    template <typename... Args>
    [[noreturn]] void Fail(fmt::format_string<Args...> f, Args&&... args) {
        throw std::invalid_argument(
            fmt::format("{} at column {}", fmt::format(f, std::forward<Args>(args)...), pos_ + 1));
    }

    void SkipSpace() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }

    // Consumes the token only on a match, though leading space is skipped either way. Near the end
    // substr returns a shorter piece, which then fails to match.
    bool Accept(std::string_view token) {
        SkipSpace();
        if (text_.substr(pos_, token.size()) != token) return false;
        pos_ += token.size();
        return true;
    }

    std::unique_ptr<Condition::Node> Join(Op op, std::unique_ptr<Condition::Node> left,
                                          std::unique_ptr<Condition::Node> right) {
        auto node = std::make_unique<Condition::Node>();
        node->op = op;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    // Each side is a whole ParseAnd, so && binds tighter: a > 1 || b > 1 && c > 1 groups the last
    // two. Equal operators group from the left, and there are no parentheses.
    std::unique_ptr<Condition::Node> ParseOr() {
        auto node = ParseAnd();
        while (Accept("||"))
            node = Join(Op::Or, std::move(node), ParseAnd());
        return node;
    }

    std::unique_ptr<Condition::Node> ParseAnd() {
        auto node = ParseComparison();
        while (Accept("&&"))
            node = Join(Op::And, std::move(node), ParseComparison());
        return node;
    }

    std::unique_ptr<Condition::Node> ParseComparison() {
        auto node = std::make_unique<Condition::Node>();
        node->lhs = ParseOperand();
        node->op = ParseOperator();
        node->rhs = ParseOperand();
        if (node->op == Op::Contains && (node->rhs.isPath || !node->rhs.literal.is_string()))
            Fail("'~' needs a string on its right");
        // true and false are literals too, so "true == true" is rejected here.
        if (!node->lhs.isPath && !node->rhs.isPath) Fail("a comparison needs a snapshot field");
        return node;
    }

    Op ParseOperator() {
        // Two-character operators first, so "<=" is not read as "<".
        static constexpr std::pair<std::string_view, Op> kOps[] = {
            {"==", Op::Equal}, {"!=", Op::NotEqual}, {"<=", Op::LessEqual}, {">=", Op::GreaterEqual},
            {"<", Op::Less},   {">", Op::Greater},   {"~", Op::Contains}};
        for (const auto& [token, op] : kOps)
            if (Accept(token)) return op;
        SkipSpace();
        if (pos_ >= text_.size()) Fail("expected an operator");
        Fail("expected an operator, not '{}'", text_.substr(pos_, 1));
    }

    Operand ParseOperand() {
        SkipSpace();
        if (pos_ >= text_.size()) Fail("expected a value");
        const char c = text_[pos_];
        // The first character alone decides the kind of operand.
        if (c == '\'' || c == '"') return Literal(ParseString(c));
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.')
            return ParseNumber();
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') return ParseWord();
        Fail("unexpected '{}'", text_.substr(pos_, 1));
    }

    static Operand Literal(json value) {
        Operand o;
        o.literal = std::move(value);
        return o;
    }

    // Starts on the opening quote and ends after the matching one, so the other kind of quote
    // needs no escape. A backslash keeps the next character as it is: \n gives the letter n.
    std::string ParseString(char quote) {
        const std::size_t start = pos_++;
        std::string out;
        while (pos_ < text_.size() && text_[pos_] != quote) {
            if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) ++pos_;  // \' and \\ stand for themselves
            out += text_[pos_++];
        }
        if (pos_ >= text_.size()) {
            // Points the error at the opening quote instead of the end of the text.
            pos_ = start;
            Fail("unterminated string");
        }
        ++pos_;
        return out;
    }

    // Takes the longest run that looks like a number, then requires from_chars to use all of it,
    // so 12abc is reported whole instead of being split after 12. A sign inside the run is
    // accepted only after e or E, which keeps 1e-5 together.
    Operand ParseNumber() {
        const std::size_t start = pos_;
        if (text_[pos_] == '+' || text_[pos_] == '-') ++pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.' ||
                ((text_[pos_] == '-' || text_[pos_] == '+') &&
                 (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E'))))
            ++pos_;
        const std::string token(text_.substr(start, pos_ - start));
        // std::from_chars does not accept a leading plus sign.
        const char* first = token.c_str() + (token[0] == '+' ? 1 : 0);
        double value = 0;
        auto [end, error] = std::from_chars(first, token.c_str() + token.size(), value);
        if (error != std::errc() || end != token.c_str() + token.size()) {
            pos_ = start;
            Fail("'{}' is not a number", token);
        }
        return Literal(value);
    }

    // Reads a dotted path with no spaces around the dots. The first segment starts with a letter
    // or underscore, while later ones may start with a digit, which is how array indexes are
    // written.
    Operand ParseWord() {
        Operand o;
        o.isPath = true;
        for (;;) {
            const std::size_t segmentStart = pos_;
            while (pos_ < text_.size() &&
                   (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
                ++pos_;
            if (pos_ == segmentStart) Fail("expected a field name after '.'");
            o.path.emplace_back(text_.substr(segmentStart, pos_ - segmentStart));
            if (pos_ >= text_.size() || text_[pos_] != '.') break;
            ++pos_;
        }
        // Only the bare words become booleans; flags.true remains a path.
        if (o.path.size() == 1 && (o.path[0] == "true" || o.path[0] == "false"))
            return Literal(o.path[0] == "true");
        return o;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

Condition::Condition(std::unique_ptr<Node> root) : root_(std::move(root)) {}
// Defaulted here, below the definition of Node, because destroying a std::unique_ptr<Node> needs
// the complete type.
Condition::Condition(Condition&&) noexcept = default;
Condition& Condition::operator=(Condition&&) noexcept = default;
Condition::~Condition() = default;

// The nodes own copies of their strings, so text need not outlive this call.
Condition Condition::Parse(std::string_view text) { return Condition(Parser(text).ParseAll()); }

// A moved-from Condition has a null root_ and must not be evaluated.
bool Condition::Evaluate(const json& snapshot) const { return EvaluateNode(*root_, snapshot); }

// Lists each key once, in order of first use: player.hp > 3 && text ~ 'Win' gives player, then ui.
std::vector<std::string> Condition::Sections() const {
    std::vector<std::string> out;
    ForEachOperand(*root_, [&](const Operand& o, Op op) {
        if (!o.isPath) return;
        std::string section = IsTextPseudoField(o, op) ? kUiSection : o.path[0];
        if (std::find(out.begin(), out.end(), section) == out.end()) out.push_back(std::move(section));
    });
    return out;
}

// Shows the values behind a result, for example "player.hp = 2, 5 visible texts". Literals are
// left out and repeated parts appear once.
std::string Condition::Describe(const json& snapshot) const {
    std::vector<std::string> parts;
    ForEachOperand(*root_, [&](const Operand& o, Op op) {
        if (!o.isPath) return;
        std::string part;
        if (IsTextPseudoField(o, op)) {
            auto ui = snapshot.find(kUiSection);
            part = fmt::format("{} visible texts", ui != snapshot.end() && ui->is_array() ? ui->size() : 0);
        } else {
            auto value = Lookup(snapshot, o.path);
            // dump keeps the quotes around strings, so the text "3" can be told from the number 3.
            part = fmt::format("{} = {}", o.PathText(), value ? value->dump() : "(missing)");
        }
        if (std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(std::move(part));
    });
    return fmt::format("{}", fmt::join(parts, ", "));
}

}  // namespace engine
