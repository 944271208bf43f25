// SPDX-License-Identifier: GPL-3.0-or-later
// An ordered list of text lines held whole in memory and copied to and from one data file.
// Lines are numbered from 0 and live in fixed slots: reading past the last line gives the empty
// text and writing past it does nothing, so only loading a file changes the number of lines.
// The text is kept as Windows-1251 bytes, with CR LF between lines, exactly as in the file; it
// splits into lines as every data file does (common/HistoryFormat.h). It is held whole, with
// where each line starts, rather than as a string per line: a history of millions of short
// lines then takes little more memory than its file.
#pragma once

#include "common/HistoryFormat.h"
#include "timer/core/LineChange.h"

#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace timer {

class LineList : public QObject {
    Q_OBJECT

public:
    // The largest text a list holds, in bytes with CR LF breaks: the data files' own limit.
    static constexpr std::size_t Capacity = common::history::MaxFileBytes;
    // Reading a line gives at most this many characters of it.
    static constexpr std::size_t MaxLineLength = 4096;

    // A list whose text is builtIn (Windows-1251 bytes with CR LF breaks).
    explicit LineList(std::string_view builtIn = {}, QObject* parent = nullptr);

    // The text before, then count empty lines, each followed by a line break.
    static std::string emptyLines(int count, std::string_view before = {});

    std::string lineAt(long long index) const;
    void replaceLine(long long index, std::string_view text);
    // Throws platform::FileOpenError or platform::CapacityError; the list is then unchanged but
    // for its origin, which becomes Unreadable unless a load has succeeded before.
    void loadFile(std::string_view windowsPath);
    // Throws platform::FileCreateError or platform::WriteError; the file is then unchanged.
    void saveFile(std::string_view windowsPath) const;

    // Adds empty lines at the end until the list has at least lineCount lines, unless the text
    // would then exceed the capacity (false). This is the one way besides loadFile to change
    // the number of lines; histories use it to make room.
    bool grow(long long lineCount);

    // Where the text came from, as far as saving it over its file is concerned.
    enum class Origin {
        BuiltIn,    // never loaded
        File,       // loaded from a file (its own or a template)
        Unreadable, // a load failed before any succeeded
        Unusable,   // loaded, but its content is not data the program can use
        Unsavable,  // loaded, but the file cannot be saved where it is
    };
    Origin origin() const { return origin_; }
    // Whether the text came from a file (its own or a template) rather than being built in.
    bool loadedFromFile() const { return origin_ == Origin::File; }
    // Takes the text as not the file's own after all: for a file that was read but whose content
    // is not data the program can use (Unusable) or that cannot be saved where it is
    // (Unsavable), so that it is kept for the user and never saved over.
    void disownFile(Origin why = Origin::Unusable) { origin_ = why; }

    int lineCount() const { return static_cast<int>(starts_.size()); }
    std::string text() const;
    void setText(std::string_view bytes);
    // The lines decoded for display, joined by '\n'.
    QString displayText() const;
    // Line index decoded for display, whole, as displayText() has it; the empty text past the
    // last line. A view decodes only the lines it draws.
    QString displayLine(long long index) const;
    // Where line index starts in displayText(), in characters; past the last line, the length of
    // displayText(). Windows-1251 has one character for each byte.
    long long displayOffset(long long index) const;
    // The line that holds a character of displayText(), the '\n' after a line being its own;
    // the last line for the end of the text or past it, the first before its start.
    long long lineAtDisplayOffset(long long offset) const;

signals:
    // After every change of the text, with what it changed (nothing when the text is the same):
    // a view follows the list by it, and keeps no text of its own to compare with.
    void changed(const std::optional<timer::LineChange>& change);

private:
    // The text of line index, without its break.
    std::string_view line(std::size_t index) const;
    // Takes bytes as the text, and says what that changed.
    std::optional<LineChange> assign(std::string_view bytes);

    // The lines joined by CR LF.
    std::string text_;
    // Where each line starts in text_.
    std::vector<std::size_t> starts_;
    Origin origin_ = Origin::BuiltIn;
};

} // namespace timer
