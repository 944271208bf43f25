// SPDX-License-Identifier: GPL-3.0-or-later
// Sends requests to a running program of this user with a title, through its endpoint
// (RequestServer): finds the endpoints of the title in the user's runtime folders
// (platform/RuntimeFolder.h), skips those that refuse the connection, and removes their socket
// files when the program that made them has ended. Only a program of the same user is spoken
// to.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

class RequestClient {
public:
    // What came of a request that waits for its answer.
    struct Reply {
        enum class Outcome {
            NoProgram, // no running program of this user with the title took the request
            NoAnswer,  // a program took the request but gave no answer in time
            Answered,
        };
        Outcome outcome = Outcome::NoProgram;
        // The answer's line, without its line feed.
        std::string line;
    };

    explicit RequestClient(const QString& applicationTitle);

    // Sends a request line (with its line feed) that gets no answer and returns at once. False
    // when no endpoint of the title took it.
    bool post(std::string_view requestLine) const;
    // Sends a request line that is answered and waits up to timeoutMilliseconds for the answer.
    Reply ask(std::string_view requestLine, int timeoutMilliseconds) const;

private:
    QString title_;
};

} // namespace platform
