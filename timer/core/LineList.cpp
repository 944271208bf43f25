// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/core/LineList.h"

#include "platform/Cp1251.h"
#include "platform/Errors.h"
#include "platform/Files.h"

namespace timer {

namespace {

constexpr std::string_view Break = "\r\n";

} // namespace

LineList::LineList(std::string_view builtIn, QObject* parent) : QObject(parent) {
    assign(builtIn);
}

std::optional<LineChange> LineList::assign(std::string_view bytes) {
    std::string text;
    std::vector<std::size_t> starts;
    text.reserve(bytes.size());
    for (const std::string_view line : common::history::splitLines(bytes)) {
        if (!starts.empty())
            text += Break;
        starts.push_back(text.size());
        text += line;
    }
    std::optional<LineChange> change = lineChange(text_, text);
    text_ = std::move(text);
    starts_ = std::move(starts);
    return change;
}

std::string_view LineList::line(std::size_t index) const {
    const std::size_t start = starts_[index];
    const std::size_t end =
        index + 1 < starts_.size() ? starts_[index + 1] - Break.size() : text_.size();
    return std::string_view(text_).substr(start, end - start);
}

std::string LineList::emptyLines(int count, std::string_view before) {
    std::string text(before);
    for (int i = 0; i < count; ++i)
        text += "\r\n";
    return text;
}

std::string LineList::lineAt(long long index) const {
    if (index < 0 || index >= lineCount())
        return {};
    return std::string(line(static_cast<std::size_t>(index)).substr(0, MaxLineLength));
}

void LineList::replaceLine(long long index, std::string_view text) {
    if (index < 0 || index >= lineCount())
        return;
    const auto at = static_cast<std::size_t>(index);
    const std::size_t oldSize = line(at).size();
    // The text from the line on as it was, only for telling what changed: a break written into
    // the line can make the change reach past it. The text in front of the line is the same.
    const std::string before = text_.substr(starts_[at]);
    text_.replace(starts_[at], oldSize, text);
    // The lines after it move by the difference; a line keeps a break it was given, as the
    // lines are where they start, not where the breaks are.
    // Unsigned: a shorter line wraps round, and the sum comes out right.
    const std::size_t shift = text.size() - oldSize;
    for (std::size_t i = at + 1; i < starts_.size(); ++i)
        starts_[i] += shift;
    const std::string_view now(text_);
    emit changed(lineChange(now.substr(0, starts_[at]), before, now.substr(starts_[at])));
}

void LineList::loadFile(std::string_view windowsPath) {
    std::optional<LineChange> change;
    try {
        // The limit is on the bytes as stored: a file of LF breaks is not counted as CR LF.
        change = assign(platform::readWholeFile(windowsPath, Capacity));
    } catch (const platform::Error&) {
        if (origin_ != Origin::File)
            origin_ = Origin::Unreadable;
        throw;
    }
    origin_ = Origin::File;
    emit changed(change);
}

void LineList::saveFile(std::string_view windowsPath) const {
    platform::writeWholeFile(windowsPath, text());
}

bool LineList::grow(long long lineCount) {
    if (lineCount <= this->lineCount())
        return true;
    const auto added = static_cast<std::size_t>(lineCount - this->lineCount());
    if (added > Capacity / 2 || text_.size() + Break.size() * added > Capacity)
        return false;
    // The lines are added after the last, which is the one line to compare.
    const int last = this->lineCount() - 1;
    const std::string before(line(static_cast<std::size_t>(last)));
    text_.reserve(text_.size() + Break.size() * added);
    starts_.reserve(starts_.size() + added);
    for (std::size_t i = 0; i < added; ++i) {
        text_ += Break;
        starts_.push_back(text_.size());
    }
    const std::string_view now(text_);
    const std::size_t start = starts_[static_cast<std::size_t>(last)];
    emit changed(lineChange(now.substr(0, start), before, now.substr(start)));
    return true;
}

std::string LineList::text() const {
    return text_;
}

void LineList::setText(std::string_view bytes) {
    emit changed(assign(bytes));
}

QString LineList::displayText() const {
    std::string joined;
    joined.reserve(text_.size());
    for (std::size_t i = 0; i < starts_.size(); ++i) {
        if (i > 0)
            joined += '\n';
        joined += line(i);
    }
    return platform::fromCp1251(joined);
}

QString LineList::displayLine(long long index) const {
    if (index < 0 || index >= lineCount())
        return {};
    return platform::fromCp1251(line(static_cast<std::size_t>(index)));
}

long long LineList::displayOffset(long long index) const {
    if (index <= 0)
        return 0;
    // Each break before a line is one '\n' in place of CR LF.
    if (index >= lineCount())
        return static_cast<long long>(text_.size()) - (lineCount() - 1);
    return static_cast<long long>(starts_[static_cast<std::size_t>(index)]) - index;
}

long long LineList::lineAtDisplayOffset(long long offset) const {
    // Line starts in displayText() grow with the line, so the line is the last that starts at or
    // before the offset.
    long long first = 0;
    long long past = lineCount();
    while (past - first > 1) {
        const long long middle = first + (past - first) / 2;
        if (displayOffset(middle) <= offset)
            first = middle;
        else
            past = middle;
    }
    return first;
}

} // namespace timer
