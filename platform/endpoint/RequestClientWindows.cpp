// SPDX-License-Identifier: GPL-3.0-or-later
// Sending a request on Windows: the running program's named pipe (endpoint_names::pipeName) is
// opened, the line written, and, for a request that is answered, the answer read until its line
// feed or the time is up.
#include "platform/RequestClient.h"

#include "platform/endpoint/EndpointNameWindows.h"

#include <windows.h>

namespace platform {

namespace {

// How long a busy endpoint is waited for before the request is given up.
constexpr DWORD BusyMilliseconds = 1000;

HANDLE openEndpoint(const std::wstring& name, DWORD flags) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const HANDLE pipe = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        OPEN_EXISTING, flags, nullptr);
        if (pipe != INVALID_HANDLE_VALUE || GetLastError() != ERROR_PIPE_BUSY)
            return pipe;
        if (!WaitNamedPipeW(name.c_str(), BusyMilliseconds))
            break;
    }
    return INVALID_HANDLE_VALUE;
}

// Waits for an overlapped operation until the deadline; the bytes it moved, or nothing.
std::optional<DWORD> finish(HANDLE pipe, OVERLAPPED& overlapped, bool started, ULONGLONG deadline) {
    if (!started && GetLastError() != ERROR_IO_PENDING)
        return std::nullopt;
    const ULONGLONG now = GetTickCount64();
    const DWORD left = deadline > now ? static_cast<DWORD>(deadline - now) : 0;
    if (WaitForSingleObject(overlapped.hEvent, left) != WAIT_OBJECT_0) {
        CancelIoEx(pipe, &overlapped);
        DWORD ignored = 0;
        GetOverlappedResult(pipe, &overlapped, &ignored, TRUE);
        return std::nullopt;
    }
    DWORD bytes = 0;
    if (!GetOverlappedResult(pipe, &overlapped, &bytes, FALSE))
        return std::nullopt;
    return bytes;
}

} // namespace

RequestClient::RequestClient(const QString& applicationTitle) : title_(applicationTitle) {}

bool RequestClient::post(std::string_view requestLine) const {
    const HANDLE pipe = openEndpoint(endpoint_names::pipeName(title_), 0);
    if (pipe == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool sent = WriteFile(pipe, requestLine.data(), static_cast<DWORD>(requestLine.size()),
                                &written, nullptr) &&
                      written == requestLine.size();
    CloseHandle(pipe);
    return sent;
}

RequestClient::Reply RequestClient::ask(std::string_view requestLine,
                                        int timeoutMilliseconds) const {
    Reply reply;
    const HANDLE pipe = openEndpoint(endpoint_names::pipeName(title_), FILE_FLAG_OVERLAPPED);
    if (pipe == INVALID_HANDLE_VALUE)
        return reply;
    const ULONGLONG deadline =
        GetTickCount64() + static_cast<ULONGLONG>(std::max(0, timeoutMilliseconds));
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const bool wrote = WriteFile(pipe, requestLine.data(), static_cast<DWORD>(requestLine.size()),
                                 nullptr, &overlapped);
    const std::optional<DWORD> sent = finish(pipe, overlapped, wrote, deadline);
    if (!sent || *sent != requestLine.size()) {
        CloseHandle(overlapped.hEvent);
        CloseHandle(pipe);
        return reply;
    }
    reply.outcome = Reply::Outcome::NoAnswer;
    std::string answer;
    char buffer[256];
    for (;;) {
        ResetEvent(overlapped.hEvent);
        const bool read = ReadFile(pipe, buffer, sizeof buffer, nullptr, &overlapped);
        const std::optional<DWORD> got = finish(pipe, overlapped, read, deadline);
        if (!got || *got == 0)
            break;
        answer.append(buffer, *got);
        if (const auto end = answer.find('\n'); end != std::string::npos) {
            reply.outcome = Reply::Outcome::Answered;
            reply.line = answer.substr(0, end);
            break;
        }
    }
    CloseHandle(overlapped.hEvent);
    CloseHandle(pipe);
    return reply;
}

} // namespace platform
