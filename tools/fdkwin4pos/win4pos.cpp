// A library of our own with the agent library's nine functions. Each call becomes one
// line to the agent that FDK_WIN4POS_Create linked to: the call's name and its text
// arguments as hexadecimal bytes, separated by tabs; the agent answers one line: the
// result, and for MkTranId and Output a tab and the value's bytes in hexadecimal.
// Texts pass through as bytes (the Korean code page); buffers are filled up to the
// length given and never beyond. A call without a link, or whose link broke, gives -1;
// an agent that does not answer within ZEM_FDK_CALL_MS milliseconds (180000) breaks it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#define FDK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex linkMutex;
int linkSocket = -1;

int callTimeoutMs()
{
    const char *text = std::getenv("ZEM_FDK_CALL_MS");
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : 180000;
}

void closeLink()
{
    if (linkSocket >= 0)
        ::close(linkSocket);
    linkSocket = -1;
}

std::string hex(const char *text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text ? text : ""); *p;
         ++p) {
        out += digits[*p >> 4];
        out += digits[*p & 15];
    }
    return out;
}

int nibble(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool unhex(const std::string &text, std::string &out)
{
    if (text.size() % 2)
        return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = nibble(text[i]);
        const int low = nibble(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out += char(high * 16 + low);
    }
    return true;
}

bool sendAll(const std::string &line)
{
    size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t n = ::send(linkSocket, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

bool readLine(std::string &line)
{
    line.clear();
    const int timeout = callTimeoutMs();
    for (;;) {
        pollfd wait {linkSocket, POLLIN, 0};
        const int ready = ::poll(&wait, 1, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char c;
        const ssize_t n = ::recv(linkSocket, &c, 1, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        if (c == '\n')
            return true;
        if (line.size() > 1 << 16)
            return false;
        line += c;
    }
}

// One call: its result, the value's bytes in `value` where the agent sent one.
int32_t call(const char *name, std::vector<const char *> arguments, std::string *value = nullptr)
{
    if (linkSocket < 0)
        return -1;
    std::string line = name;
    for (const char *argument : arguments)
        line += '\t' + hex(argument);
    line += '\n';
    std::string answer;
    if (!sendAll(line) || !readLine(answer)) {
        closeLink();
        return -1;
    }
    const size_t tab = answer.find('\t');
    if (value && tab != std::string::npos && !unhex(answer.substr(tab + 1), *value)) {
        closeLink();
        return -1;
    }
    return int32_t(std::strtol(answer.substr(0, tab).c_str(), nullptr, 10));
}

void fill(char *buffer, int32_t length, const std::string &value)
{
    if (!buffer || length <= 0)
        return;
    const size_t n = std::min(size_t(length), value.size());
    std::memcpy(buffer, value.data(), n);
    if (n < size_t(length))
        buffer[n] = '\0';
}

} // namespace

FDK_EXPORT int32_t FDK_WIN4POS_Create(const char *address, const char *port)
{
    std::lock_guard lock(linkMutex);
    closeLink();
    sockaddr_in to {};
    to.sin_family = AF_INET;
    const long portNumber = port ? std::strtol(port, nullptr, 10) : 0;
    if (!address || ::inet_pton(AF_INET, address, &to.sin_addr) != 1 || portNumber <= 0
        || portNumber > 65535)
        return -2;
    to.sin_port = htons(uint16_t(portNumber));
    linkSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (linkSocket < 0)
        return -1;
    if (::connect(linkSocket, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
        closeLink();
        return -1;
    }
    const int32_t result = call("Create", {address, port});
    if (result != 0 && result != 1)
        closeLink();
    return result;
}

FDK_EXPORT int32_t FDK_WIN4POS_Destroy()
{
    std::lock_guard lock(linkMutex);
    const int32_t result = call("Destroy", {});
    if (result == 0 || result == 1)
        closeLink();
    return result;
}

FDK_EXPORT int32_t FDK_WIN4POS_Status()
{
    std::lock_guard lock(linkMutex);
    return call("Status", {});
}

FDK_EXPORT int32_t FDK_WIN4POS_MkTranId(char *buffer, int32_t length)
{
    std::lock_guard lock(linkMutex);
    std::string value;
    const int32_t result = call("MkTranId", {}, &value);
    fill(buffer, length, value);
    return result;
}

FDK_EXPORT int32_t FDK_WIN4POS_Init(const char *tranId, const char *command, const char *cert)
{
    std::lock_guard lock(linkMutex);
    return call("Init", {tranId, command, cert});
}

FDK_EXPORT int32_t FDK_WIN4POS_Input(const char *key, const char *value)
{
    std::lock_guard lock(linkMutex);
    return call("Input", {key, value});
}

FDK_EXPORT int32_t FDK_WIN4POS_Execute()
{
    std::lock_guard lock(linkMutex);
    return call("Execute", {});
}

FDK_EXPORT int32_t FDK_WIN4POS_Output(const char *key, char *buffer, int32_t length)
{
    std::lock_guard lock(linkMutex);
    std::string value;
    const int32_t result = call("Output", {key}, &value);
    fill(buffer, length, value);
    return result;
}

FDK_EXPORT int32_t FDK_WIN4POS_Term()
{
    std::lock_guard lock(linkMutex);
    return call("Term", {});
}
