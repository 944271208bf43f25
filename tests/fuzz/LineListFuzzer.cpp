// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target of loading and saving a line list. Any bytes written to a data file either load or
// are refused as too large; the loaded lines are the bytes split at CR LF, lone CR and lone LF;
// saving them unchanged writes the bytes with every break made CR LF, and loading that file
// again gives the same lines. Reading any line gives at most MaxLineLength bytes and writing
// outside the lines changes nothing.
#include "fuzz/FuzzCheck.h"
#include "platform/Errors.h"
#include "timer/core/LineList.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace timer;

namespace {

using fuzz::require;

// The data file, by its Windows path and by its host path. Its drive C: folder is made once per
// process in the temporary folder and removed at exit.
struct DataFile {
    DataFile() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "varoz-fuzz-c-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        root = pattern;
        setenv("VAROZ_DRIVE_C", root.c_str(), 1);
        host = root / "data.txt";
    }
    ~DataFile() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    const std::string windowsPath = "C:\\data.txt";
    std::filesystem::path root;
    std::filesystem::path host;
};

const DataFile& dataFile() {
    static const DataFile file;
    return file;
}

void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::perror("writing the data file");
        std::abort();
    }
}

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces every from in text by to, left to right.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t at = 0;
    for (std::size_t found; (found = text.find(from, at)) != std::string_view::npos;
         at = found + from.size())
        result.append(text, at, found - at).append(to);
    result.append(text, at);
    return result;
}

// The bytes with every CR LF, lone CR and lone LF written as CR LF: all three made LF first.
std::string normalised(std::string_view bytes) {
    return replaceAll(replaceAll(replaceAll(bytes, "\r\n", "\n"), "\r", "\n"), "\n", "\r\n");
}

std::vector<std::string> splitAtCrLf(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t found; (found = text.find("\r\n", at)) != std::string_view::npos;
         at = found + 2)
        lines.emplace_back(text.substr(at, found - at));
    lines.emplace_back(text.substr(at));
    return lines;
}

// The list holds exactly these lines, reads each cut to MaxLineLength, and reads nothing
// outside them.
void requireLines(const LineList& list, const std::vector<std::string>& lines,
                  std::string_view input) {
    require(list.lineCount() == static_cast<long long>(lines.size()), "one line per break plus one",
            input);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = list.lineAt(static_cast<long long>(i));
        require(line.size() <= LineList::MaxLineLength, "a line read is at most 4096 bytes", input);
        require(line == lines[i].substr(0, LineList::MaxLineLength),
                "a line reads as its bytes up to the limit", input);
    }
    for (const long long outside :
         {-1LL, static_cast<long long>(lines.size()), LLONG_MIN, LLONG_MAX})
        require(list.lineAt(outside).empty(), "a line outside the list reads empty", input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const DataFile& file = dataFile();
    writeBytes(file.host, input);

    const std::string expected = normalised(input);
    const std::vector<std::string> lines = splitAtCrLf(expected);

    LineList list;
    try {
        list.loadFile(file.windowsPath);
    } catch (const platform::CapacityError&) {
        require(input.size() > LineList::Capacity, "only a file over capacity is refused", input);
        return 0;
    } catch (...) {
        fuzz::fail("loadFile throws nothing but CapacityError", input);
    }
    // The capacity counts the bytes as stored, whatever their line breaks become.
    require(input.size() <= LineList::Capacity, "a file over capacity is refused", input);
    require(list.loadedFromFile(), "a loaded list says it came from a file", input);
    requireLines(list, lines, input);
    require(list.text() == expected, "the text is the lines joined by CR LF", input);

    for (const long long outside :
         {-1LL, static_cast<long long>(lines.size()), LLONG_MIN, LLONG_MAX})
        list.replaceLine(outside, "written outside");
    require(list.text() == expected, "writing outside the lines changes nothing", input);

    try {
        list.saveFile(file.windowsPath);
    } catch (...) {
        fuzz::fail("saving a loaded list succeeds", input);
    }
    require(readBytes(file.host) == expected, "the saved file has every break as CR LF", input);

    LineList again;
    try {
        again.loadFile(file.windowsPath);
    } catch (...) {
        fuzz::fail("a saved list loads again", input);
    }
    requireLines(again, lines, input);
    require(again.text() == list.text(), "loading the saved file gives the same text", input);
    return 0;
}
