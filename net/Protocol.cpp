/*
 * Maps error codes and disconnect causes to short fixed English phrases. Both functions return
 * string literals, so the pointer stays valid for the whole run and must not be freed. Neither
 * returns null: a value without a case gets a generic phrase.
 */
#include "net/Protocol.h"

namespace net {

const char* ToString(ErrorCode code) {
    // There is no default label, so a compiler that checks switches over enums can point out an
    // enumerator added without a phrase.
    switch (code) {
        case ErrorCode::Ok:
            return "ok";
        case ErrorCode::NoMatch:
            return "no match";
        case ErrorCode::RoomNotFound:
            return "room not found";
        case ErrorCode::RoomFull:
            return "room full";
        case ErrorCode::RoomClosed:
            return "room closed";
        case ErrorCode::NameTaken:
            return "room name taken";
        case ErrorCode::BadFilter:
            return "bad filter";
        case ErrorCode::BadRequest:
            return "bad request";
        case ErrorCode::NotInRoom:
            return "not in a room";
        case ErrorCode::AlreadyInRoom:
            return "already in a room";
        case ErrorCode::NotAllowed:
            return "not allowed";
        case ErrorCode::LimitReached:
            return "limit reached";
        case ErrorCode::NotConnected:
            return "not connected";
        case ErrorCode::ServerFull:
            return "server full";
        // Count is the bound the decoder checks against, not a code to report, so it shares the
        // fallback with numbers that match no enumerator.
        case ErrorCode::Count:
            break;
    }
    return "unknown error";
}

const char* ToString(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None:
            return "none";
        case DisconnectCause::ClientRequest:
            return "client request";
        case DisconnectCause::ServerShutdown:
            return "server shutdown";
        case DisconnectCause::ProtocolMismatch:
            return "protocol mismatch";
        case DisconnectCause::RateLimited:
            return "rate limited";
        case DisconnectCause::MalformedMessages:
            return "malformed messages";
        case DisconnectCause::ServerLost:
            return "server lost";
        case DisconnectCause::ConnectFailed:
            return "connect failed";
        case DisconnectCause::BackgroundTimeout:
            return "background timeout";
        case DisconnectCause::HelloTimeout:
            return "no hello in time";
        case DisconnectCause::TooManyConnections:
            return "too many connections from this address";
        case DisconnectCause::Count:
            break;
    }
    // Reached for Count and for numbers without a case; Decode already refuses wire values from
    // Count upwards.
    return "unknown cause";
}

}  // namespace net
