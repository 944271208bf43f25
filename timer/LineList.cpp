/*
 * Holds a text as separate lines without their breaks, joined with CR LF for files and with LF for
 * display. Loading, replacing, growing and setting text emit a change signal that views follow.
 * The origin records whether the lines came from a file, which decides later whether they may be
 * saved over one.
 */
#include "LineList.h"

#include "platform/Cp1251.h"
#include "platform/Errors.h"
#include "platform/Files.h"

namespace {

// The lines of bytes, each a copy the list owns.
std::vector<std::string> ownedLines(std::string_view bytes) {
    std::vector<std::string> lines;
    for (const std::string_view line : common::history::splitLines(bytes))
        lines.emplace_back(line);
    return lines;
}

// Breaks stand only between lines, so "ab", "" and "c" take 3 + 2 * 2 = 7 bytes. Expects at least
// one line.
std::size_t textSize(const std::vector<std::string>& lines) {
    std::size_t size = 2 * (lines.size() - 1);
    for (const auto& line : lines)
        size += line.size();
    return size;
}

} // namespace

LineList::LineList(std::string_view builtIn, QObject* parent)
    : QObject(parent), lines_(ownedLines(builtIn)) {}

std::string LineList::emptyLines(int count, std::string_view before) {
    std::string text(before);
    for (int i = 0; i < count; ++i)
        text += "\r\n";
    return text;
}

// An index out of range gives an empty string. The cut to MaxLineLength affects only the returned
// copy; a save still writes the whole line.
std::string LineList::lineAt(long long index) const {
    if (index < 0 || index >= lineCount())
        return {};
    return lines_[static_cast<std::size_t>(index)].substr(0, MaxLineLength);
}

// An index out of range is ignored without a signal, so a caller adding an entry has to grow the
// list first.
void LineList::replaceLine(long long index, std::string_view text) {
    if (index < 0 || index >= lineCount())
        return;
    lines_[static_cast<std::size_t>(index)] = text;
    emit changed();
}

void LineList::loadFile(std::string_view windowsPath) {
    try {
        // The limit is on the bytes as stored: a file of LF breaks is not counted as CR LF.
        lines_ = ownedLines(platform::readWholeFile(windowsPath, Capacity));
    } catch (const platform::Error&) {
        // A failed read throws before the lines are assigned, so a list loaded earlier still holds
        // file content and keeps its File origin.
        if (origin_ != Origin::File)
            origin_ = Origin::Unreadable;
        throw;
    }
    // Set before the signal, so a slot that asks for the origin sees the new one.
    origin_ = Origin::File;
    emit changed();
}

void LineList::saveFile(std::string_view windowsPath) const {
    platform::writeWholeFile(windowsPath, text());
}

bool LineList::grow(long long lineCount) {
    if (lineCount <= this->lineCount())
        return true;
    const auto added = static_cast<std::size_t>(lineCount - this->lineCount());
    // Each added line costs one break of two bytes: 7 bytes and two more lines make 11. Testing
    // the count first keeps the doubling from overflowing.
    if (added > Capacity / 2 || textSize(lines_) + 2 * added > Capacity)
        return false;
    lines_.resize(static_cast<std::size_t>(lineCount));
    emit changed();
    return true;
}

std::string LineList::text() const {
    std::string bytes;
    bytes.reserve(textSize(lines_));
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0)
            bytes += "\r\n";
        bytes += lines_[i];
    }
    return bytes;
}

// The origin stays as it was, so text set here does not make a kept file open to saving.
void LineList::setText(std::string_view bytes) {
    lines_ = ownedLines(bytes);
    emit changed();
}

QString LineList::displayText() const {
    QString display;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0)
            display += QLatin1Char('\n');
        display += platform::fromCp1251(lines_[i]);
    }
    return display;
}
