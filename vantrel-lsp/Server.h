// The server: the protocol's life cycle (initialize, shutdown, exit), the document
// notifications and the requests, one JSON-RPC message at a time. Diagnostics wait until
// the editor has been quiet for a moment, so that typing does not queue checks.
#pragma once

#include "Diagnose.h"
#include "Documents.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace vantrel::lsp {

class TServer {
public:
    using TSend = std::function<void(const nlohmann::json&)>;
    using TLog = std::function<void(const std::string&)>;

    TServer(TSend send, TLog log) : send_(std::move(send)), log_(std::move(log)) {}

    // One message's text as it came.
    void Receive(const std::string& body);
    // The checks waiting for a quiet moment, all of them now.
    void DiagnosePending();
    bool HasPending() const { return !pending_.empty(); }
    bool ExitAsked() const { return exitAsked_; }
    // The exit code of an exit notification: 0 after shutdown, 1 otherwise.
    int ExitCode() const { return shutdown_ ? 0 : 1; }

    static constexpr std::chrono::milliseconds kQuiet{150};

private:
    void Dispatch(const nlohmann::json& message);
    nlohmann::json Request(const std::string& method, const nlohmann::json& params);
    void Notification(const std::string& method, const nlohmann::json& params);
    void Reply(const nlohmann::json& id, nlohmann::json result);
    void ReplyError(const nlohmann::json& id, int code, const std::string& message);
    const TDocument& DocumentOf(const nlohmann::json& params) const;
    void Publish(const std::string& top, TPublished published);
    void PublishUri(const std::string& uri);
    void MarkIncluders(const std::string& uri);

    TSend send_;
    TLog log_;
    TDocuments docs_;
    bool initialized_ = false;
    bool shutdown_ = false;
    bool exitAsked_ = false;
    std::set<std::string> pending_;
    // per open buffer, the diagnostics its last check gave each URI
    std::map<std::string, TPublished> results_;
};

// An error a request answers with: the protocol's code and message.
struct TRequestError {
    int Code;
    std::string Message;
};

} // namespace vantrel::lsp
