// QZPaddedTable: diagnostic key/value data collected row by row and printed as a text table with padded
// columns, as "label: value" lines, or as JSON. A cell may hold a whole table, so debug views nest.
// A table holds no lock: one thread at a time builds or prints it.
#pragma once

#include "QZString.h"

#include <json/value.h>

#include <cstdint>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

class QZPaddedTable {
public:
    struct Header {
        std::string name;        // the key as appended; columns are found by exact byte match
        bool numeric = false;    // right-aligned; once set never cleared
        uint64_t width = 0;      // worked out while printing
        std::string displayName; // `name` without trailing colons and white space, worked out while printing
    };
    // A text, or a nested table held by value. Cell i of a row belongs to header i.
    using Cell = std::variant<std::string, QZPaddedTable>;
    using Row = std::vector<Cell>;

    QZPaddedTable() = default;

    // ---- Building. Plain appends alternate: the first names a column, the next fills it in the current row.

    // Replaces the caption printed above the text layouts (not part of the JSON).
    void addCaption(const std::string& text);
    // Finds the column named `name` or appends it; makes it the column the next plain append fills. `numeric`
    // marks the column right-aligned. Returns the column's index.
    size_t appendHeader(const std::string& name, bool numeric);
    // Puts `text` into the pending column of the current row (starting a row when there is none), replacing
    // what was there; the next plain append names a column again. With no column pending, `text` becomes a new
    // last cell of the current row.
    void appendValue(const std::string& text, bool numeric);
    // A column name or a value, whichever is due. A null `text` counts as the empty text.
    void append(const std::string& text, bool numeric = false);
    void append(const char* text, bool numeric = false);
    // The translated text, not numeric.
    void append(const QZString& text);
    // A number, boolean (1 or 0) or enumeration, written in plain decimal; numeric when the text reads as one.
    template <typename T>
    requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) void append(const T& value) {
        const std::string text = valueText(value);
        appendImpl(text, isNumeric(text));
    }
    // Appends a copy of `table` as a new last cell of the current row (starting a row when there is none),
    // whatever column is pending, then starts the next row; a pending column counts as filled. `flag` is
    // accepted for callers and changes nothing.
    void append(const QZPaddedTable& table, bool flag = false);
    // Fills the column `key` of the current row with the value's text (display strings translated, numbers in
    // plain decimal, a null C string empty), whatever column was pending; the column turns numeric when the text
    // reads as a number.
    template <typename T> void add(const std::string& key, const T& value) {
        appendHeader(key, false);
        const std::string text = valueText(value);
        appendValue(text, isNumeric(text));
    }
    // Names the column `key`, then appends `table` as append(table) does.
    void add(const std::string& key, const QZPaddedTable& table, bool flag = false);
    // One row of the two-column table "Key" / "Value": `key` and the value (numbers and booleans numeric, texts
    // not), then the next row. Requires that no column is pending.
    template <typename T> void appendKV(const std::string& key, const T& value) {
        append("Key", false);
        append(key, false);
        append("Value", false);
        append(value);
        nextRow();
    }
    // Starts a new, empty current row.
    void nextRow();

    // ---- Output. None of these changes the table.

    // Splits `options` at spaces: "-jsonapi" gives compact JSON, else "-json" styled JSON (both end with a line
    // break), else "-list" the list layout, otherwise the table layout.
    std::string toString(const std::string& options) const;
    // The table layout (`asTable`) or the list layout, every line after the first prefixed with `indent`; the
    // empty text for a table without rows.
    std::string toString(bool asTable, const std::string& indent) const;
    // An array with one element per row: an object of display name to cell for rows of two or more cells, the
    // cell itself for a row of one. Texts stay strings; nested tables give their own JSON. Null without rows.
    Json::Value toJson() const;

    const std::string& caption() const { return caption_; }
    const std::vector<Header>& headers() const { return headers_; }
    const std::vector<Row>& rows() const { return rows_; }

private:
    // The headers and row count the layouts print: a trailing empty row dropped, the headers grown to the
    // widest row when any row has two or more cells (which print as that many cells).
    struct Shape;
    Shape shape() const;
    // Widths for the text layouts: display-name bytes in the table layout, 0 in the list layout, then the
    // widest text cell of the multi-cell rows.
    static void measure(Shape& shape, const std::vector<Row>& rows, bool asTable);
    static std::string cellText(const Row& row, size_t index, const std::string& indent);
    static std::string padded(const std::string& text, const Header& header);
    static Json::Value cellJson(const Cell& cell);

    void appendImpl(const std::string& text, bool numeric);
    Row& currentRow();

    template <typename T> static std::string valueText(const T& value) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        if constexpr (std::is_enum_v<T> && !requires(std::ostream & o) { o << value; })
            out << static_cast<std::underlying_type_t<T>>(value);
        else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
            out << (value ? value : "");
        else
            out << value;
        return std::move(out).str();
    }
    static bool isNumeric(const std::string& text);

    std::string caption_;
    std::vector<Header> headers_;
    std::vector<Row> rows_;      // the last row is the current one
    int64_t pendingColumn_ = -1; // the column the next plain append fills; -1: the next plain append names one
};
