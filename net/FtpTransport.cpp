/*
 * Runs FTP requests through one libcurl easy handle that is made on first use and kept, so its
 * connection lasts between requests until close(). Each public request builds a URL with urlOf()
 * and calls perform(). perform() resets and sets every option, links the cancel flag to the
 * progress callback and the sink to the write callback, and turns a failure into a Result carrying
 * the FTP reply or the curl error. size() reads the length from the same handle after perform().
 */
#include "FtpTransport.h"

#include <curl/curl.h>

#include <QUrl>

#include <mutex>
#include "Cp1252.h"

namespace {

void initialiseCurlOnce() {
    static std::once_flag once;
    // curl_global_init must run once before any handle is made and is not thread-safe, so
    // std::call_once guards it even when transports are built on several threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    const FtpTransport::Sink* sink;
    qint64 total = 0;
};

size_t writeBlock(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // requests without a transfer pass the server's file facts here: they are not data
    if (!transfer->sink) return bytes;
    transfer->total += qint64(bytes);
    // 0 makes curl end the transfer with a write error
    return (*transfer->sink)(data, bytes, transfer->total) ? bytes : 0;
}

int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    // A non-zero return makes curl abort the request; without a flag nothing cancels.
    return cancel && cancel->load() ? 1 : 0;
}

// Text as the server reads it: Windows-1252 bytes, or UTF-8 for what 1252 cannot hold.
QByteArray wire(const QString& text) {
    return Cp1252::canEncode(text) ? Cp1252::encode(text) : text.toUtf8();
}

}  // namespace

FtpTransport::FtpTransport() {
    initialiseCurlOnce();
}

FtpTransport::~FtpTransport() {
    close();
}

CURL* FtpTransport::handle() {
    if (!curl_) curl_ = curl_easy_init();
    return curl_;
}

void FtpTransport::close() {
    if (curl_) curl_easy_cleanup(curl_);
    curl_ = nullptr;
}

QByteArray FtpTransport::urlOf(const QStringList& path, bool folder) const {
    QByteArray url = "ftp://" + QUrl::toAce(settings_.host.trimmed());
    url += ':' + wire(settings_.port.trimmed().isEmpty() ? QStringLiteral("21")
                                                         : settings_.port.trimmed());
    url += '/';
    QByteArrayList parts;
    for (const QString& name : path) parts << wire(name).toPercentEncoding();
    // an absolute path starts with an empty name: its root folder is "%2F"
    if (!parts.isEmpty() && parts.first().isEmpty()) parts.first() = "%2F";
    url += parts.join('/');
    if (folder && !parts.isEmpty()) url += '/';
    return url;
}

FtpTransport::Result FtpTransport::perform(const QByteArray& url, bool noBody, const Sink* sink) {
    CURL* c = handle();
    if (!c) return {false, CURLE_OUT_OF_MEMORY, QStringLiteral("curl_easy_init failed")};
    if (QUrl::toAce(settings_.host.trimmed()).isEmpty())
        return {false, CURLE_URL_MALFORMAT, QStringLiteral("invalid FTP host")};
    // Reset drops the previous request's options but keeps the live connection, which is why every
    // option is set again below.
    curl_easy_reset(c);
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    const QByteArray user = wire(settings_.user);
    const QByteArray password = wire(settings_.password);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    // One CWD per folder name and binary transfers. With the low-speed pair, a request moving
    // under 1 byte a second for the response timeout is ended.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_MULTICWD));
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(settings_.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(settings_.responseTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(settings_.responseTimeoutSeconds));
    // Keeps curl from using signals, which use from a worker thread requires.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    // Active mode; "-" lets curl choose the local address it sends in PORT.
    if (!settings_.passive) curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    QByteArray socks, socksUser, socksPassword;
    if (!settings_.socksIP.isEmpty()) {
        socks = "socks5://" + wire(settings_.socksIP) + ':' +
                wire(settings_.socksPort.isEmpty() ? QStringLiteral("1080") : settings_.socksPort);
        socksUser = wire(settings_.socksUser);
        socksPassword = wire(settings_.socksPassword);
        curl_easy_setopt(c, CURLOPT_PROXY, socks.constData());
        curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, socksUser.constData());
        curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, socksPassword.constData());
    }
    // curl only calls the progress callback with NOPROGRESS off, and that callback is where the
    // cancel flag is polled.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, cancel_.get());
    Transfer transfer{sink};
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeBlock);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    if (noBody) curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (settings_.maxSize >= 0)
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(settings_.maxSize));

    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK) return {};
    long reply = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
    Result result;
    result.ok = false;
    // A failing FTP reply such as 550 wins over curl's number, which is kept when the server gave
    // no reply or one below 400.
    result.code = reply >= 400 ? int(reply) : int(code);
    result.text = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    // With maxSize 1000, a 2000-byte file ends as CURLE_FILESIZE_EXCEEDED with the text "file is
    // over the limit of 1000 bytes".
    if (code == CURLE_FILESIZE_EXCEEDED)
        result.text = QStringLiteral("file is over the limit of %1 bytes").arg(settings_.maxSize);
    return result;
}

FtpTransport::Result FtpTransport::login() {
    return perform(urlOf({}, true), true, nullptr);
}

FtpTransport::Result FtpTransport::enterFolder(const QStringList& folder) {
    return perform(urlOf(folder, true), true, nullptr);
}

FtpTransport::Result FtpTransport::size(const QStringList& path, qint64& size) {
    size = -1;
    Result result = perform(urlOf(path, false), true, nullptr);
    if (!result.ok) return result;
    curl_off_t length = -1;
    // curl gives -1 when the server reported no size, and size then receives -1.
    curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    size = qint64(length);
    return result;
}

FtpTransport::Result FtpTransport::retrieve(const QStringList& path, const Sink& sink) {
    return perform(urlOf(path, false), false, &sink);
}
