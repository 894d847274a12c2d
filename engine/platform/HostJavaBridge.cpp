/*
 * Answers Java calls from two tables: methods marked missing, keyed by class and name, are looked
 * at first, then handlers, keyed by method name alone.
 */
#include "platform/HostJavaBridge.h"

namespace gust {

void HostJavaBridge::setHandler(const std::string& method, Handler handler) {
    // Has to come before the wrapping: a wrapper around an empty handler would itself count as
    // set, and would throw when called.
    if (!handler) return setCheckedHandler(method, nullptr);
    setCheckedHandler(method, [handler = std::move(handler)](const JavaCall& call) {
        handler(call);
        return true;
    });
}

void HostJavaBridge::setCheckedHandler(const std::string& method, CheckedHandler handler) {
    if (handler)
        handlers_[method] = std::move(handler);
    else
        handlers_.erase(method);
}

void HostJavaBridge::setMissing(const std::string& classPath, const std::string& method,
                                bool missing) {
    if (missing)
        missing_.emplace(classPath, method);
    else
        missing_.erase({classPath, method});
}

bool HostJavaBridge::invokeStatic(const JavaCall& call) {
    if (missing_.count({call.classPath, call.method})) return false;
    auto it = handlers_.find(call.method);
    // A call that has no handler counts as made.
    if (it == handlers_.end()) return true;
    CheckedHandler handler = it->second;  // the handler may change the table while it runs
    return handler(call);
}

}  // namespace gust
