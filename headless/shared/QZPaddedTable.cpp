// QZPaddedTable: building the rows and printing the table, list and JSON forms.
#include "QZPaddedTable.h"

#include "QZStringUtilDisplay.h"
#include "QZStringUtilNumber.h"
#include "QZStringUtilSplit.h"

#include <json/writer.h>

#include <algorithm>

struct QZPaddedTable::Shape {
    std::vector<Header> headers;
    size_t rowCount = 0; // rows to print, from the first
    size_t maxCols = 0;  // cells printed for every row of two or more cells

    size_t cellsOf(const Row& row) const { return row.size() >= 2 ? maxCols : row.size(); }
};

// ---- Building

void QZPaddedTable::addCaption(const std::string& text) {
    caption_ = text;
}

size_t QZPaddedTable::appendHeader(const std::string& name, bool numeric) {
    const auto found = std::find_if(headers_.begin(), headers_.end(), [&](const Header& h) { return h.name == name; });
    const size_t index = static_cast<size_t>(found - headers_.begin());
    if (found == headers_.end())
        headers_.push_back(Header{name, numeric, 0, {}});
    if (numeric)
        headers_[index].numeric = true;
    pendingColumn_ = static_cast<int64_t>(index);
    return index;
}

void QZPaddedTable::appendValue(const std::string& text, bool numeric) {
    Row& row = currentRow();
    const size_t column = pendingColumn_ >= 0 ? static_cast<size_t>(pendingColumn_) : row.size();
    if (numeric && column < headers_.size())
        headers_[column].numeric = true;
    if (row.size() <= column)
        row.resize(column + 1);
    row[column] = text;
    pendingColumn_ = -1;
}

void QZPaddedTable::appendImpl(const std::string& text, bool numeric) {
    if (pendingColumn_ == -1)
        appendHeader(text, numeric);
    else
        appendValue(text, numeric);
}

void QZPaddedTable::append(const std::string& text, bool numeric) {
    appendImpl(text, numeric);
}

void QZPaddedTable::append(const char* text, bool numeric) {
    appendImpl(text ? text : "", numeric);
}

void QZPaddedTable::append(const QZString& text) {
    appendImpl(text.translate(), false);
}

void QZPaddedTable::append(const QZPaddedTable& table, bool) {
    Cell cell(table); // copied first: `table` may be this table or one of its cells
    currentRow().push_back(std::move(cell));
    pendingColumn_ = -1;
    nextRow();
}

void QZPaddedTable::add(const std::string& key, const QZPaddedTable& table, bool flag) {
    appendHeader(key, false);
    append(table, flag);
}

void QZPaddedTable::nextRow() {
    rows_.emplace_back();
}

QZPaddedTable::Row& QZPaddedTable::currentRow() {
    if (rows_.empty())
        rows_.emplace_back();
    return rows_.back();
}

bool QZPaddedTable::isNumeric(const std::string& text) {
    return QZStringUtil::isNumber(text) || QZStringUtil::isFloat(text);
}

// ---- Output

QZPaddedTable::Shape QZPaddedTable::shape() const {
    Shape shape;
    shape.headers = headers_;
    shape.rowCount = rows_.size();
    if (shape.rowCount > 0 && rows_.back().empty())
        --shape.rowCount;
    shape.maxCols = headers_.size();
    bool anyMultiCell = false;
    for (size_t r = 0; r < shape.rowCount; ++r) {
        shape.maxCols = std::max(shape.maxCols, rows_[r].size());
        anyMultiCell = anyMultiCell || rows_[r].size() >= 2;
    }
    if (anyMultiCell)
        shape.headers.resize(shape.maxCols);
    for (Header& header : shape.headers) {
        const size_t end = header.name.find_last_not_of(": \t\n\v\f\r");
        header.displayName = end == std::string::npos ? std::string() : header.name.substr(0, end + 1);
    }
    return shape;
}

void QZPaddedTable::measure(Shape& shape, const std::vector<Row>& rows, bool asTable) {
    for (Header& header : shape.headers)
        header.width = asTable ? header.displayName.size() : 0;
    for (size_t r = 0; r < shape.rowCount; ++r) {
        const Row& row = rows[r];
        if (row.size() < 2)
            continue;
        for (size_t i = 0; i < row.size(); ++i)
            if (const auto* text = std::get_if<std::string>(&row[i]))
                shape.headers[i].width = std::max<uint64_t>(shape.headers[i].width, text->size());
    }
}

std::string QZPaddedTable::cellText(const Row& row, size_t index, const std::string& indent) {
    if (index >= row.size())
        return {};
    if (const auto* text = std::get_if<std::string>(&row[index]))
        return *text;
    return std::get<QZPaddedTable>(row[index]).toString(true, indent + "  | ");
}

std::string QZPaddedTable::padded(const std::string& text, const Header& header) {
    return header.numeric ? QZStringUtil::padFront(QZString(text), header.width, ' ').translate()
                          : QZStringUtil::padBack(QZString(text), header.width, ' ').translate();
}

std::string QZPaddedTable::toString(const std::string& options) const {
    const std::vector<std::string> words = QZStringUtil::split(options, ' ');
    const auto has = [&](const char* word) { return std::find(words.begin(), words.end(), word) != words.end(); };
    if (has("-jsonapi"))
        return Json::FastWriter().write(toJson());
    if (has("-json"))
        return Json::StyledWriter().write(toJson());
    return toString(!has("-list"), std::string());
}

std::string QZPaddedTable::toString(bool asTable, const std::string& indent) const {
    if (rows_.empty())
        return {};
    Shape shape = this->shape();
    measure(shape, rows_, asTable);
    const std::vector<Header>& headers = shape.headers;

    std::string out;
    if (!indent.empty())
        out += "\n" + indent;
    if (!caption_.empty())
        out += caption_ + "\n" + indent;

    if (asTable) {
        // The columns of one line: each text followed by a blank, with one more blank between neighbours.
        const auto appendColumns = [&out](size_t count, const auto& textOf) {
            for (size_t i = 0; i < count; ++i) {
                if (i > 0)
                    out += ' ';
                out += textOf(i);
                out += ' ';
            }
        };
        if (!headers.empty()) {
            appendColumns(headers.size(), [&](size_t i) {
                return QZStringUtil::padBack(QZString(headers[i].displayName), headers[i].width, ' ').translate();
            });
            out += "\n" + indent;
            const char rule = indent.empty() ? '=' : indent.size() <= 4 ? '-' : '~';
            appendColumns(headers.size(),
                          [&](size_t i) { return std::string(std::max<uint64_t>(headers[i].width, 1), rule); });
            out += '\n';
        }
        for (size_t r = 0; r < shape.rowCount; ++r) {
            const Row& row = rows_[r];
            out += indent;
            if (row.size() == 1)
                out += cellText(row, 0, indent);
            else
                appendColumns(shape.cellsOf(row),
                              [&](size_t i) { return padded(cellText(row, i, indent), headers[i]); });
            out += '\n';
        }
        return out;
    }

    size_t labelWidth = 0;
    for (const Header& header : headers)
        labelWidth = std::max(labelWidth, header.displayName.size());
    for (size_t r = 0; r < shape.rowCount; ++r) {
        const Row& row = rows_[r];
        if (row.size() == 1) {
            out += cellText(row, 0, indent);
        } else {
            for (size_t i = 0; i < shape.cellsOf(row); ++i) {
                if (i > 0)
                    out += ' ';
                out += QZStringUtil::padFront(QZString(headers[i].displayName), labelWidth, ' ').translate();
                out += ": ";
                out += padded(cellText(row, i, indent), headers[i]);
                out += " \n" + indent;
            }
        }
        out += "\n" + indent;
    }
    return out;
}

Json::Value QZPaddedTable::cellJson(const Cell& cell) {
    if (const auto* text = std::get_if<std::string>(&cell))
        return Json::Value(*text);
    return std::get<QZPaddedTable>(cell).toJson();
}

Json::Value QZPaddedTable::toJson() const {
    if (rows_.empty())
        return Json::Value();
    const Shape shape = this->shape();
    Json::Value out(Json::arrayValue);
    const auto hasContent = [](const Cell& cell) {
        const auto* text = std::get_if<std::string>(&cell);
        return !text || !text->empty();
    };
    for (size_t r = 0; r < shape.rowCount; ++r) {
        const Row& row = rows_[r];
        if (row.size() >= 2) {
            Json::Value object(Json::objectValue);
            for (size_t i = 0; i < row.size(); ++i)
                if (hasContent(row[i]))
                    object[shape.headers[i].displayName] = cellJson(row[i]);
            out.append(std::move(object));
        } else if (row.size() == 1 && hasContent(row[0])) {
            out.append(cellJson(row[0]));
        }
    }
    return out;
}
