/*
 * Turns a filter's text into a flat vector of nodes and evaluates it against a room's slots.
 * Parsing is recursive descent, loosest binding first: Or calls And, which calls Not, which
 * reaches a comparison or, through parentheses, Or again. Nodes refer to each other by index,
 * children are added before their parent, and the top one becomes root_. The first error stops the
 * parse and is returned as text in place of a filter, so Matches works on complete trees.
 */
#include "rooms/LobbyFilter.h"

#include <cctype>
#include <limits>

namespace rooms {

class FilterParser {
public:
    using Op = LobbyFilter::Op;
    explicit FilterParser(std::string_view text) : text_(text) {}

    std::variant<LobbyFilter, std::string> Run() {
        Skip();
        if (pos_ == text_.size()) return filter_;  // empty: every room
        filter_.root_ = Or(0);
        Skip();
        // Text left over, as in "C0 = 1 C1 = 2", is an error rather than being ignored; an earlier
        // error keeps its own message.
        if (error_.empty() && pos_ != text_.size()) Fail("unexpected text");
        if (!error_.empty()) return error_;
        return filter_;
    }

private:
    // Keeps the first message, since later failures are consequences of it; pos_ is a zero-based
    // offset into the text.
    void Fail(const std::string& what) {
        if (error_.empty()) error_ = what + " at " + std::to_string(pos_);
    }
    void Skip() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
            ++pos_;
    }
    static bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
    // Consumes a whole keyword (not the prefix of a longer word).
    bool Keyword(std::string_view word) {
        // The spaces stay consumed even when the word does not match; callers skip them anyway.
        Skip();
        if (text_.size() - pos_ < word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            // `word` must be upper case, since the text is raised to match it.
            if (std::toupper(static_cast<unsigned char>(text_[pos_ + i])) != word[i]) return false;
        }
        if (pos_ + word.size() < text_.size() && IsWordChar(text_[pos_ + word.size()])) return false;
        pos_ += word.size();
        return true;
    }
    std::int32_t Add(LobbyFilter::Node node) {
        filter_.nodes_.push_back(node);
        return static_cast<std::int32_t>(filter_.nodes_.size() - 1);
    }

    // Folds to the left: "a OR b OR c" becomes ((a OR b) OR c). AND binds tighter because And
    // reads each operand, so "C0 = 1 OR C1 = 2 AND C2 = 3" groups the last two comparisons.
    std::int32_t Or(std::size_t depth) {
        std::int32_t left = And(depth);
        while (error_.empty() && Keyword("OR"))
            left = Add({Op::Or, {}, {}, left, And(depth)});
        return left;
    }
    std::int32_t And(std::size_t depth) {
        std::int32_t left = Not(depth);
        while (error_.empty() && Keyword("AND"))
            left = Add({Op::And, {}, {}, left, Not(depth)});
        return left;
    }
    std::int32_t Not(std::size_t depth) {
        // Each NOT or parenthesis adds one to depth and comes back through here, so sixteen levels
        // pass and the seventeenth is refused. This bounds the parser's recursion.
        if (depth > kMaxFilterDepth) {
            Fail("nested too deep");
            return -1;
        }
        // NOT takes the next comparison, group or NOT and nothing beyond it: "NOT C0 = 1 AND C1 =
        // 2" negates the first comparison.
        if (Keyword("NOT")) return Add({Op::Not, {}, {}, Not(depth + 1), -1});
        Skip();
        if (pos_ < text_.size() && text_[pos_] == '(') {
            ++pos_;
            const std::int32_t inner = Or(depth + 1);
            Skip();
            if (pos_ >= text_.size() || text_[pos_] != ')') {
                Fail("expected )");
                return -1;
            }
            ++pos_;
            return inner;
        }
        return Comparison();
    }
    std::int32_t Comparison() {
        const LobbyFilter::Operand left = Operand();
        const Op op = Operator();
        const LobbyFilter::Operand right = Operand();
        // The operands are placeholders after an error, so no node is made from them.
        if (!error_.empty()) return -1;
        return Add({op, left, right, -1, -1});
    }
    LobbyFilter::Operand Operand() {
        Skip();
        if (!error_.empty()) return {};
        if (pos_ < text_.size() && (text_[pos_] == 'C' || text_[pos_] == 'c')) {
            if (pos_ + 1 < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])) &&
                (pos_ + 2 >= text_.size() || !IsWordChar(text_[pos_ + 2]))) {
                // C0 to C9 yield 0 to 9, within FilterSlots; C10 fails because a word character
                // follows the digit.
                const std::int32_t slot = text_[pos_ + 1] - '0';
                pos_ += 2;
                return {true, slot};
            }
            Fail("unknown property (only C0 to C9)");
            return {};
        }
        const std::size_t start = pos_;
        bool negative = false;
        if (pos_ < text_.size() && text_[pos_] == '-') negative = true, ++pos_;
        std::int64_t value = 0;
        std::size_t digits = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            value = value * 10 + (text_[pos_] - '0');
            ++pos_, ++digits;
            // Checked at each digit, so value cannot overflow 64 bits. One past the maximum is let
            // through because -2147483648 is valid; the check after the sign refuses 2147483648
            // itself.
            if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
                pos_ = start;
                Fail("number out of range");
                return {};
            }
        }
        if (digits == 0 || (pos_ < text_.size() && IsWordChar(text_[pos_]))) {
            // Going back to start makes the message point at the operand's beginning.
            pos_ = start;
            Fail("expected C0 to C9 or an integer");
            return {};
        }
        if (negative) value = -value;
        if (value > std::numeric_limits<std::int32_t>::max()) {
            pos_ = start;
            Fail("number out of range");
            return {};
        }
        return {false, static_cast<std::int32_t>(value)};
    }
    Op Operator() {
        Skip();
        if (!error_.empty()) return Op::Eq;
        const std::string_view rest = text_.substr(pos_);
        struct Spelling {
            std::string_view text;
            Op op;
        };
        // Two-character operators first so that "<=" is not read as "<".
        static constexpr Spelling kOperators[] = {{"<>", Op::Ne}, {"<=", Op::Le}, {">=", Op::Ge},
                                                  {"=", Op::Eq},  {"<", Op::Lt},  {">", Op::Gt}};
        for (const auto& s : kOperators) {
            if (rest.starts_with(s.text)) {
                pos_ += s.text.size();
                return s.op;
            }
        }
        Fail("expected a comparison operator");
        return Op::Eq;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;
    LobbyFilter filter_;
};

std::variant<LobbyFilter, std::string> LobbyFilter::Parse(std::string_view text) {
    if (text.size() > kMaxFilterLength) {
        return "filter longer than " + std::to_string(kMaxFilterLength) + " characters";
    }
    return FilterParser(text).Run();
}

bool LobbyFilter::Matches(const FilterSlots& slots) const { return root_ < 0 || Eval(root_, slots); }

bool LobbyFilter::Eval(std::int32_t index, const FilterSlots& slots) const {
    const Node& n = nodes_[static_cast<std::size_t>(index)];
    switch (n.op) {
        case Op::And:
            return Eval(n.a, slots) && Eval(n.b, slots);
        case Op::Or:
            return Eval(n.a, slots) || Eval(n.b, slots);
        case Op::Not:
            return !Eval(n.a, slots);
        default:
            break;
    }
    auto read = [&slots](const Operand& o) -> std::optional<std::int32_t> {
        // A literal is wrapped in an optional so that both kinds of operand share the test for an
        // empty slot below.
        return o.isSlot ? slots[static_cast<std::size_t>(o.value)] : std::optional<std::int32_t>(o.value);
    };
    const auto l = read(n.left), r = read(n.right);
    if (!l || !r) return false;
    switch (n.op) {
        case Op::Eq:
            return *l == *r;
        case Op::Ne:
            return *l != *r;
        case Op::Lt:
            return *l < *r;
        case Op::Gt:
            return *l > *r;
        case Op::Le:
            return *l <= *r;
        case Op::Ge:
            return *l >= *r;
        default:
            return false;
    }
}

}  // namespace rooms
