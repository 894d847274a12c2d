/*
 * Carries static calls and the language query from C++ into a Java VM. Both get the thread's
 * environment from env(), open a LocalFrame, look up class and method, and clear a raised
 * exception before the next step. Text crosses as UTF-16 in both directions, through
 * jniNewString() and jniStringToUtf8(), which convert from and to the UTF-8 used on this side.
 */
#include "platform/jni/JniBridge.h"

#include <cctype>
#include <memory>

#include "platform/JavaBridge.h"
#include "platform/Log.h"

namespace gust {
namespace {

// Detaches, at thread exit, a thread that we attached ourselves.
struct AttachedThread {
    // Stays null on a thread that was attached by someone else, so its exit detaches nothing here.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread attachedThread;

// Every local reference made during one call is dropped when the frame closes.
class LocalFrame {
public:
    // PushLocalFrame gives 0 on success. On failure an exception is pending and no frame exists,
    // so the destructor must not pop one, and the caller clears the exception.
    LocalFrame(JNIEnv* env, jint capacity) : env_(env), ok_(env->PushLocalFrame(capacity) == 0) {}
    ~LocalFrame() {
        if (ok_) env_->PopLocalFrame(nullptr);
    }
    bool ok() const { return ok_; }

private:
    JNIEnv* env_;
    bool ok_;
};

// A pending Java exception would poison every later call on this thread.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// A look-up or allocation failed when it gave null or raised; either way nothing stays pending.
bool failed(JNIEnv* env, const void* result) {
    // Cleared before the null test: the other way round, `||` would skip the clearing for a null
    // result and leave the exception pending.
    bool raised = clearException(env);
    return raised || result == nullptr;
}

// Decodes the code point at s[i]; its length in bytes, or 0 when the bytes there are not UTF-8.
size_t decodeUtf8(const std::string& s, size_t i, char32_t& cp) {
    auto b = static_cast<unsigned char>(s[i]);
    // The leading one bits give the length: 0xC3 starts two bytes, 0xE2 three. A continuation byte
    // such as 0x80 fits no pattern and gives 0.
    size_t len = b < 0x80             ? 1
                 : (b & 0xE0) == 0xC0 ? 2
                 : (b & 0xF0) == 0xE0 ? 3
                 : (b & 0xF8) == 0xF0 ? 4
                                      : 0;
    if (len == 0 || i + len > s.size()) return 0;
    // Both tables are indexed by length. kSmallest refuses overlong forms: C0 AF decodes to 0x2F,
    // which is below 0x80 and belongs in one byte, so the result is 0.
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    cp = b & kLeadBits[len];
    for (size_t k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    return cp < kSmallest[len] || cp > 0x10FFFF || surrogate ? 0 : len;
}

// UTF-8 to UTF-16 for NewString: NewStringUTF wants the VM's modified UTF-8 and may abort on
// other input. Bytes that are not UTF-8 become U+FFFD.
std::u16string toUtf16(const std::string& s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        size_t len = decodeUtf8(s, i, cp);
        if (len == 0) {
            out.push_back(u'\uFFFD');
            // Skips one byte only, so that good text right after a broken sequence survives: C3 41
            // gives U+FFFD and then "A".
            ++i;
            continue;
        }
        i += len;
        if (cp < 0x10000) {
            out.push_back(char16_t(cp));
        } else {
            // Splits the 20 bits left into two surrogates: U+1F600 leaves 0xF600, whose upper ten
            // bits give D83D and lower ten DE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        }
    }
    return out;
}

// Calls the method with the return type the signature names; the result is dropped.
void callByReturnType(JNIEnv* env, jclass cls, jmethodID id, char ret, const jvalue* args) {
    // JNI has a separate call function for each kind of return value, and the one used must match
    // the method.
    switch (ret) {
        case 'V':
            env->CallStaticVoidMethodA(cls, id, args);
            break;
        case 'Z':
            env->CallStaticBooleanMethodA(cls, id, args);
            break;
        case 'B':
            env->CallStaticByteMethodA(cls, id, args);
            break;
        case 'C':
            env->CallStaticCharMethodA(cls, id, args);
            break;
        case 'S':
            env->CallStaticShortMethodA(cls, id, args);
            break;
        case 'I':
            env->CallStaticIntMethodA(cls, id, args);
            break;
        case 'J':
            env->CallStaticLongMethodA(cls, id, args);
            break;
        case 'F':
            env->CallStaticFloatMethodA(cls, id, args);
            break;
        case 'D':
            env->CallStaticDoubleMethodA(cls, id, args);
            break;
        default:
            env->CallStaticObjectMethodA(cls, id, args);
            break;  // 'L' and '['
    }
}

}  // namespace

void JniBridge::install(JavaVM* vm) {
    JavaBridge::shared().setBackend(std::make_unique<JniBridge>(vm));
}

JNIEnv* JniBridge::env() {
    if (!vm_) return nullptr;
    JNIEnv* env = nullptr;
    jint status = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) return nullptr;
    if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        log("JniBridge: cannot attach this thread to the Java VM");
        return nullptr;
    }
    // Marked only after our own attach, so that the thread's exit detaches it. Later calls on this
    // thread find it attached through GetEnv() and return early.
    attachedThread.vm = vm_;
    return env;
}

bool JniBridge::invokeStatic(const JavaCall& call) {
    JNIEnv* e = env();
    if (!e) return false;
    // Room for one string per argument and a few more references, such as the class and a returned
    // object: three arguments ask for 7.
    LocalFrame frame(e, jint(call.args.size()) + 4);
    if (!frame.ok()) {
        clearException(e);
        return false;
    }
    jclass cls = e->FindClass(call.classPath.c_str());
    if (failed(e, cls)) return false;
    jmethodID id = e->GetStaticMethodID(cls, call.method.c_str(), call.signature.c_str());
    if (failed(e, id)) return false;
    // The spare element keeps the array non-empty for a call without arguments. Every argument
    // goes in as a Java string, so the signature's parameters must accept one.
    std::vector<jvalue> args(call.args.size() + 1);
    for (size_t i = 0; i < call.args.size(); ++i) {
        args[i].l = jniNewString(e, call.args[i]);
        if (failed(e, args[i].l)) return false;
    }
    auto sig = parseJniSignature(call.signature);
    // The first letter is enough to choose the call; a signature that does not parse is called as
    // void.
    callByReturnType(e, cls, id, sig ? sig->returnType[0] : 'V', args.data());
    // A method that threw has still been called, so the result stays true; false means that the
    // call was not made.
    if (clearException(e))
        log("JniBridge: %s.%s threw", call.classPath.c_str(), call.method.c_str());
    return true;
}

std::string JniBridge::defaultLanguageCode() {
    JNIEnv* e = env();
    if (!e) return "";
    LocalFrame frame(e, 8);
    if (!frame.ok()) {
        clearException(e);
        return "";
    }
    jclass locale = e->FindClass("java/util/Locale");
    if (failed(e, locale)) return "";
    jmethodID getDefault = e->GetStaticMethodID(locale, "getDefault", "()Ljava/util/Locale;");
    if (failed(e, getDefault)) return "";
    jmethodID getLanguage = e->GetMethodID(locale, "getLanguage", "()Ljava/lang/String;");
    if (failed(e, getLanguage)) return "";
    jobject current = e->CallStaticObjectMethod(locale, getDefault);
    if (failed(e, current)) return "";
    auto code = static_cast<jstring>(e->CallObjectMethod(current, getLanguage));
    // Only an exception is tested here, as jniStringToUtf8() turns a null string into "".
    if (clearException(e)) return "";
    std::string out = jniStringToUtf8(e, code);
    // The cast matters where char is signed: tolower() does not accept the negative values that
    // bytes above 0x7F would give.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// When the VM cannot make the string, the result is null with an exception pending; the caller
// must clear it before further JNI calls, as invokeStatic() does through failed().
jstring jniNewString(JNIEnv* env, const std::string& text) {
    std::u16string u = toUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(u.data()), jsize(u.size()));
}

std::string jniStringToUtf8(JNIEnv* env, jstring s) {
    if (!env || !s) return "";
    jsize n = env->GetStringLength(s);
    std::u16string units(static_cast<size_t>(n), u'\0');
    env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(units.data()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "";
    }
    std::string out;
    out.reserve(units.size());
    // Appends one code point as one to four bytes: U+20AC becomes E2 82 AC.
    auto put = [&out](char32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t u = units[i];
        // A high surrogate counts only with a low one right after it: D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = U+1F600, and the extra ++i steps over the second half.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            put(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            put(0xFFFD);
        } else {
            put(u);
        }
    }
    return out;
}

}  // namespace gust
