// SPDX-License-Identifier: GPL-3.0-or-later
// A session manager for the end-to-end tests: speaks the X session management protocol (XSMP)
// with its clients as a desktop's session manager does, driven by commands on its standard
// input, one a line, and telling what happens on its standard output.
//
//   first line out:  the value for SESSION_MANAGER (its local and unix addresses)
//   commands:        checkpoint  ask every client to save, the session going on
//                    logout      ask every client to save, the session about to end
//                    cancel      the logout is cancelled
//                    die         tell every client to end
//   out:             "registered" when a client has registered, "saved" when one has saved,
//                    "closed" when one has closed its connection
//
// It ends at the end of its input.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<SmsConn> clients;
std::vector<IceConn> connections;

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

Status registerClient(SmsConn client, SmPointer, char*) {
    char* id = SmsGenerateClientID(client);
    const Status status = SmsRegisterClientReply(client, id);
    std::free(id);
    clients.push_back(client);
    say("registered");
    return status;
}

void saveYourselfDone(SmsConn, SmPointer, Bool) {
    say("saved");
}

void forget(SmsConn client) {
    std::erase(clients, client);
    const IceConn connection = SmsGetIceConnection(client);
    SmsCleanUp(client);
    std::erase(connections, connection);
    IceSetShutdownNegotiation(connection, False);
    IceCloseConnection(connection);
    say("closed");
}

void closeConnection(SmsConn client, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    forget(client);
}

void setProperties(SmsConn, SmPointer, int count, SmProp** properties) {
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn client, SmPointer) {
    SmsReturnProperties(client, 0, nullptr);
}

void interactRequest(SmsConn client, SmPointer, int) {
    SmsInteract(client);
}

void interactDone(SmsConn, SmPointer, Bool) {}

void saveYourselfRequest(SmsConn client, SmPointer, int saveType, Bool shutdown, int interactStyle,
                         Bool fast, Bool) {
    SmsSaveYourself(client, saveType, shutdown, interactStyle, fast);
}

void saveYourselfPhase2Request(SmsConn client, SmPointer) {
    SmsSaveYourselfPhase2(client);
}

Status newClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
    std::memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    return 1;
}

// Clients of this machine need no cookie: the test runs everything as one user.
Bool anyLocalHost(char*) {
    return True;
}

// A client that goes away is no reason to end, as the library's default handler would: it is
// forgotten once its messages have been read.
void ignoreIoError(IceConn) {}

void command(const std::string& line) {
    for (const SmsConn client : clients) {
        if (line == "checkpoint")
            SmsSaveYourself(client, SmSaveBoth, False, SmInteractStyleNone, False);
        else if (line == "logout")
            SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleNone, False);
        else if (line == "cancel")
            SmsShutdownCancelled(client);
        else if (line == "die")
            SmsDie(client);
        IceFlush(SmsGetIceConnection(client));
    }
}

} // namespace

int main() {
    char error[256] = "";
    if (!SmsInitialize("VAROZ tests", "1.0", newClient, nullptr, anyLocalHost, sizeof error,
                       error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    IceSetIOErrorHandler(ignoreIoError);
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    // The addresses on this machine only.
    std::vector<IceListenObj> local;
    for (int i = 0; i < count; ++i) {
        IceSetHostBasedAuthProc(listeners[i], anyLocalHost);
        char* address = IceGetListenConnectionString(listeners[i]);
        if (std::strncmp(address, "tcp/", 4) != 0)
            local.push_back(listeners[i]);
        std::free(address);
    }
    char* addresses = IceComposeNetworkIdList(static_cast<int>(local.size()), local.data());
    say(addresses);
    std::free(addresses);

    std::string pending;
    for (;;) {
        std::vector<pollfd> watched{{0, POLLIN, 0}};
        for (const IceListenObj listener : local)
            watched.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
        for (const IceConn connection : connections)
            watched.push_back({IceConnectionNumber(connection), POLLIN, 0});
        if (::poll(watched.data(), watched.size(), -1) < 0)
            continue;

        for (std::size_t i = 0; i < local.size(); ++i) {
            if (!(watched[1 + i].revents & POLLIN))
                continue;
            IceAcceptStatus status;
            const IceConn connection = IceAcceptConnection(local[i], &status);
            if (!connection)
                continue;
            IceConnectStatus state;
            while ((state = IceConnectionStatus(connection)) == IceConnectPending)
                if (IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesIOError)
                    break;
            if (state == IceConnectAccepted)
                connections.push_back(connection);
            else
                IceCloseConnection(connection);
        }
        const std::vector<IceConn> open = connections;
        for (std::size_t i = 0; i < open.size(); ++i) {
            if (!(watched[1 + local.size() + i].revents & (POLLIN | POLLHUP)))
                continue;
            if (IceProcessMessages(open[i], nullptr, nullptr) != IceProcessMessagesIOError)
                continue;
            const auto client = std::find_if(clients.begin(), clients.end(), [&](SmsConn each) {
                return SmsGetIceConnection(each) == open[i];
            });
            if (client != clients.end()) {
                forget(*client);
            } else {
                std::erase(connections, open[i]);
                IceCloseConnection(open[i]);
            }
        }

        if (watched[0].revents & (POLLIN | POLLHUP)) {
            char bytes[256];
            const ssize_t size = ::read(0, bytes, sizeof bytes);
            if (size <= 0)
                return 0;
            pending.append(bytes, static_cast<std::size_t>(size));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                command(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
    }
}
