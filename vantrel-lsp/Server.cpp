#include "Server.h"

#include "Features.h"
#include "Uri.h"

#include "vantrel/Version.h"

#include <algorithm>
#include <new>

namespace vantrel::lsp {

using nlohmann::json;

namespace {

// JSON-RPC and protocol error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;

TPosition PositionOf(const json& params)
{
    const json& p = params.at("position");
    return {p.at("line").get<std::int64_t>(), p.at("character").get<std::int64_t>()};
}

json Capabilities()
{
    return {{"capabilities",
             {{"positionEncoding", "utf-16"},
              {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", true}}},
              {"documentSymbolProvider", true},
              {"foldingRangeProvider", true},
              {"definitionProvider", true},
              {"hoverProvider", true},
              {"completionProvider", {{"triggerCharacters", {":", "\"", "<", "\\", "/"}}}}}},
            {"serverInfo", {{"name", "vantrel-lsp"}, {"version", vantrel::kVersion}}}};
}

// The file name an #include of path would most likely name, to find the buffers it may affect.
std::string FileName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool CaselessContains(std::string_view text, std::string_view part)
{
    if (part.empty()) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

} // namespace

void TServer::Receive(const std::string& body)
{
    json message;
    try {
        message = json::parse(body);
    } catch (const json::exception& e) {
        log_(std::string("a message that is no JSON: ") + e.what());
        ReplyError(nullptr, kParseError, "Parse error: the message is no JSON");
        return;
    }
    if (!message.is_object()) {
        ReplyError(nullptr, kInvalidRequest, "Invalid request: a message is one JSON object");
        return;
    }
    Dispatch(message);
}

void TServer::Dispatch(const json& message)
{
    const auto method = message.find("method");
    const auto id = message.find("id");
    if (method == message.end()) {
        if (id != message.end() && (message.contains("result") || message.contains("error"))) return;  // a response
        ReplyError(id != message.end() && (id->is_number_integer() || id->is_string()) ? *id : json(nullptr),
                   kInvalidRequest, "Invalid request: no method");
        return;
    }
    static const json kNoParams = json::object();
    const auto paramsIt = message.find("params");
    const json& params = paramsIt == message.end() ? kNoParams : *paramsIt;
    if (!method->is_string()) {
        if (id != message.end()) ReplyError(*id, kInvalidRequest, "Invalid request: the method is no string");
        return;
    }
    const std::string name = method->get<std::string>();
    if (id == message.end()) {
        try {
            Notification(name, params);
        } catch (const std::bad_alloc&) {
            log_("out of memory in " + name);
        } catch (const std::exception& e) {
            log_("a notification " + name + " that could not be read: " + e.what());
        }
        return;
    }
    if (!id->is_number_integer() && !id->is_string()) {
        ReplyError(nullptr, kInvalidRequest, "Invalid request: the id is neither a number nor a string");
        return;
    }
    if (!initialized_ && name != "initialize") {
        ReplyError(*id, kServerNotInitialized, "the server is not initialized yet");
        return;
    }
    if (shutdown_) {
        ReplyError(*id, kInvalidRequest, "the server is shutting down");
        return;
    }
    try {
        Reply(*id, Request(name, params));
    } catch (const TRequestError& e) {
        ReplyError(*id, e.Code, e.Message);
    } catch (const json::exception& e) {
        ReplyError(*id, kInvalidParams, std::string("Invalid params: ") + e.what());
    } catch (const std::bad_alloc&) {
        ReplyError(*id, kInternalError, "out of memory");
    } catch (const std::exception& e) {
        ReplyError(*id, kInternalError, e.what());
    }
}

const TDocument& TServer::DocumentOf(const json& params) const
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const TDocument* doc = docs_.Find(uri);
    if (!doc) throw TRequestError{kInvalidParams, "the document is not open: " + uri};
    return *doc;
}

json TServer::Request(const std::string& method, const json& params)
{
    if (method == "initialize") {
        if (initialized_) throw TRequestError{kInvalidRequest, "the server is initialized already"};
        initialized_ = true;
        return Capabilities();
    }
    if (method == "shutdown") {
        shutdown_ = true;
        pending_.clear();
        return nullptr;
    }
    const bool documentRequest = method == "textDocument/documentSymbol" || method == "textDocument/foldingRange" ||
                                 method == "textDocument/definition" || method == "textDocument/hover" ||
                                 method == "textDocument/completion";
    if (!documentRequest) throw TRequestError{kMethodNotFound, "Method not found: " + method};
    const TDocument& doc = DocumentOf(params);
    if (doc.TooLarge) return method == "textDocument/hover" || method == "textDocument/definition" ? json(nullptr) : json::array();
    if (method == "textDocument/documentSymbol") return DocumentSymbols(doc);
    if (method == "textDocument/foldingRange") return FoldingRanges(doc);
    const TPosition at = PositionOf(params);
    if (method == "textDocument/definition") return Definition(doc, docs_, at);
    if (method == "textDocument/hover") return Hover(doc, docs_, at);
    return Completion(doc, docs_, at);
}

void TServer::Notification(const std::string& method, const json& params)
{
    if (method == "exit") {
        exitAsked_ = true;
        return;
    }
    if (!initialized_ || shutdown_) return;
    if (method == "textDocument/didOpen") {
        const json& td = params.at("textDocument");
        const std::string uri = td.at("uri").get<std::string>();
        docs_.Open(uri, td.value("version", std::int64_t{0}), td.at("text").get<std::string>());
        pending_.insert(uri);
        MarkIncluders(uri);
    } else if (method == "textDocument/didChange") {
        const json& td = params.at("textDocument");
        const std::string uri = td.at("uri").get<std::string>();
        std::vector<TChange> changes;
        for (const json& c : params.at("contentChanges")) {
            TChange change{std::nullopt, c.at("text").get<std::string>()};
            if (c.contains("range")) {
                const json& r = c.at("range");
                change.Range = std::make_pair(TPosition{r.at("start").at("line").get<std::int64_t>(), r.at("start").at("character").get<std::int64_t>()},
                                              TPosition{r.at("end").at("line").get<std::int64_t>(), r.at("end").at("character").get<std::int64_t>()});
            }
            changes.push_back(std::move(change));
        }
        if (!docs_.Change(uri, td.value("version", std::int64_t{0}), changes)) {
            log_("a change of a document that is not open: " + uri);
            return;
        }
        pending_.insert(uri);
        MarkIncluders(uri);
    } else if (method == "textDocument/didSave") {
        const std::string uri = params.at("textDocument").at("uri").get<std::string>();
        if (docs_.Find(uri)) pending_.insert(uri);
    } else if (method == "textDocument/didClose") {
        const std::string uri = params.at("textDocument").at("uri").get<std::string>();
        MarkIncluders(uri);  // they read the file from disk again
        docs_.Close(uri);
        pending_.erase(uri);
        Publish(uri, {});
    } else if (method == "workspace/didChangeWatchedFiles") {
        // an include on disk may have changed under any open buffer
        for (const TDocument* doc : docs_.All()) pending_.insert(doc->Uri);
    }
    // anything else ($/cancelRequest, $/setTrace, ...) needs nothing
}

// The other buffers that may include this one (they name its file) are checked again.
void TServer::MarkIncluders(const std::string& uri)
{
    const TDocument* changed = docs_.Find(uri);
    if (!changed || changed->Path.empty()) return;
    const std::string name = FileName(changed->Path);
    for (const TDocument* other : docs_.All())
        if (other->Uri != uri && CaselessContains(other->Text, name)) pending_.insert(other->Uri);
}

void TServer::DiagnosePending()
{
    const std::set<std::string> now = std::move(pending_);
    pending_.clear();
    for (const std::string& uri : now) {
        const TDocument* doc = docs_.Find(uri);
        if (!doc) continue;
        try {
            Publish(uri, Diagnose(*doc, docs_));
        } catch (const std::bad_alloc&) {
            log_("out of memory while checking " + uri);
        }
    }
}

void TServer::Publish(const std::string& top, TPublished published)
{
    std::set<std::string> touched;
    if (const auto old = results_.find(top); old != results_.end())
        for (const auto& [uri, list] : old->second) touched.insert(uri);
    for (const auto& [uri, list] : published) touched.insert(uri);
    if (published.empty())
        results_.erase(top);
    else
        results_[top] = std::move(published);
    for (const std::string& uri : touched) PublishUri(uri);
}

void TServer::PublishUri(const std::string& uri)
{
    // a file included by several open buffers gets each of their messages once
    json all = json::array();
    std::set<std::string> seen;
    for (const auto& [top, published] : results_) {
        const auto it = published.find(uri);
        if (it == published.end()) continue;
        for (const json& d : it->second)
            if (seen.insert(d.dump(-1, ' ', false, json::error_handler_t::replace)).second) all.push_back(d);
    }
    json params = {{"uri", uri}, {"diagnostics", std::move(all)}};
    if (const TDocument* doc = docs_.Find(uri)) params["version"] = doc->Version;
    send_({{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", std::move(params)}});
}

void TServer::Reply(const json& id, json result)
{
    send_({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void TServer::ReplyError(const json& id, int code, const std::string& message)
{
    send_({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

} // namespace vantrel::lsp
