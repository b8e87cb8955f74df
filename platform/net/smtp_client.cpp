// SMTP mail on libcurl (see smtp_client.h).
#include "platform/net/smtp_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "platform/net/curl_global.h"

namespace mv::net {
namespace {

// Builds a MIME mail and sends it over SMTP with libcurl. SendEmail checks the library, host and
// port, has buildMessage turn the SmtpEmail into one complete string, and hands that string to
// libcurl through the readMessage callback. The helpers above buildMessage encode headers, text
// and attachments so that only ASCII lines of limited length come out of them. While the transfer
// runs, keepReply collects the server's answers, which SendEmail adds to the error text if sending
// fails.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four characters of six bits each: "Man" gives "TWFu". One byte left over
// gives two characters and "==", so "M" becomes "TQ=="; two bytes left over give three characters
// and "=".
std::string base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap round for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += kBase64[(v >> 6) & 63];
    out += kBase64[v & 63];
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool plainAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

// RFC 2047 "B" words of at most 75 characters, cut only between UTF-8 characters, folded onto lines of
// their own.
std::string encodedWords(std::string_view text) {
  constexpr size_t kChunk = 45;  // 45 bytes are 60 base64 characters: 72 with "=?UTF-8?B?" and "?="
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    // The cut moves back while it would fall on a UTF-8 continuation byte. Fifty two-byte
    // characters, 100 bytes, are cut at 44 rather than 45, then at 88, then at the end.
    size_t end = std::min(text.size(), at + kChunk);
    while (end < text.size() && end > at && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    // Only malformed text, a whole chunk of continuation bytes, brings the cut back to the start;
    // it is then cut at full length so that the loop moves on.
    if (end == at) end = std::min(text.size(), at + kChunk);
    // Decoders drop the white space between neighbouring encoded words, so the fold adds nothing
    // to the text shown.
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + base64(text.substr(at, end - at)) + "?=";
    at = end;
  }
  return out;
}

// The body as quoted-printable lines of at most 76 characters, CR LF between lines; any of CR LF, CR or
// LF in text ends a line.
std::string quotedPrintable(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  std::string line;
  // Lines stop at 75 characters to leave room for the "=" of a soft break. A piece moves whole to
  // the next line, so an escape is never split: 74 characters and "=C3" would make 77, so the line
  // goes out first.
  auto put = [&](const std::string& piece) {
    if (line.size() + piece.size() > 75) {
      out += line + "=\r\n";
      line.clear();
    }
    line += piece;
  };
  auto endLine = [&] {
    // A blank or tab at the end of a line would be lost on the way: it is written encoded.
    if (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
      const char last = line.back();
      line.pop_back();
      const std::string enc = last == ' ' ? "=20" : "=09";
      // The encoded blank is two characters longer than the plain one: a full line of 75 ending in
      // a blank becomes 74 plus 3, so "=20" moves to a line of its own.
      if (line.size() + enc.size() > 75) {
        out += line + "=\r\n";
        line.clear();
      }
      line += enc;
    }
    out += line + "\r\n";
    line.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || c == '\n') {
      // CR LF counts as one line end; without the extra step it would give an additional empty
      // line.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endLine();
      continue;
    }
    // Blanks and tabs go in as they are, and endLine encodes one that ends up last. "=", other
    // control characters and bytes from 0x80 up become escapes, so "é" in UTF-8 is "=C3=A9".
    if ((c >= 33 && c <= 126 && c != '=') || c == ' ' || c == '\t') {
      put(std::string(1, static_cast<char>(c)));
    } else {
      put(std::string{'=', hex[c >> 4], hex[c & 15]});
    }
  }
  // A last line without a line break gets one; text that already ends in a break gets no second,
  // and empty text stays empty.
  if (!line.empty()) endLine();
  return out;
}

// 76 characters carry 57 bytes, so 58 bytes give a line of 76 and one of 4. Empty input gives no
// line at all.
std::string base64Lines(std::string_view bytes) {
  const std::string all = base64(bytes);
  std::string out;
  for (size_t i = 0; i < all.size(); i += 76) out += all.substr(i, 76) + "\r\n";
  return out;
}

// Gives two digits for each byte asked for: 16 bytes make 32 characters.
std::string randomHex(size_t bytes) {
  static constexpr char hex[] = "0123456789abcdef";
  std::random_device device;
  std::string out;
  for (size_t i = 0; i < bytes; ++i) {
    const unsigned v = device() & 0xFF;
    out += hex[v >> 4];
    out += hex[v & 15];
  }
  return out;
}

// "Thu, 17 Dec 2026 23:50:59 +0000", independent of the locale.
std::string dateHeader() {
  static constexpr std::array<const char*, 7> days = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  ::gmtime_r(&now, &t);
  char buffer[64];
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 are written as 2026 and Dec. The
  // time comes from gmtime_r, which is why the offset is fixed at +0000.
  std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[t.tm_wday], t.tm_mday,
                months[t.tm_mon], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  return buffer;
}

// A host name or address the URL can carry: letters, digits, ".", "-", or an IPv6 address in brackets.
bool plainHost(std::string_view host) {
  // The host is pasted into the URL, where a "/", "@" or ":" would change what libcurl takes for
  // the host. 253 characters is the longest DNS name.
  if (host.empty() || host.size() > 253) return false;
  if (host.front() == '[') {
    if (host.back() != ']' || host.size() < 3) return false;
    for (char c : host.substr(1, host.size() - 2))
      if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.')) return false;
    return true;
  }
  for (char c : host)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return false;
  return true;
}

// Both kinds of slash separate, so only the last part of a path goes into the mail; a path without
// a slash is kept whole.
std::string fileName(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// data is only a view of the message: the string in SendEmail must stay alive and unchanged until
// the transfer is over.
struct Upload {
  std::string_view data;
  size_t at = 0;
};

// libcurl's read callback: it copies as much as fits and remembers the position. Once the message
// is used up n is 0, which tells libcurl that the mail is complete.
size_t readMessage(char* buffer, size_t size, size_t count, void* user) {
  auto* u = static_cast<Upload*>(user);
  const size_t n = std::min(size * count, u->data.size() - u->at);
  std::memcpy(buffer, u->data.data() + u->at, n);
  u->at += n;
  return n;
}

// The server's replies for the error text: the last one, and the last refusal (4xx, 5xx), which the
// QUIT after a refused command would otherwise hide. Nothing this side sent is looked at.
struct Replies {
  std::string last;
  std::string refusal;
  const std::string& best() const { return refusal.empty() ? last : refusal; }
};

// libcurl's debug callback, which must return 0. Only incoming reply lines are kept; of a reply in
// several lines the last one counts, so "550-Sorry" followed by "550 No such user" leaves the
// second.
int keepReply(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  if (type != CURLINFO_HEADER_IN) return 0;
  std::string text(data, size);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const size_t lastBreak = text.find_last_of("\r\n");
  if (lastBreak != std::string::npos) text.erase(0, lastBreak + 1);
  if (text.empty()) return 0;
  auto* r = static_cast<Replies*>(user);
  r->last = headerSafe(text);
  if (text[0] == '4' || text[0] == '5') r->refusal = r->last;
  return 0;
}

}  // namespace

// On port 465 TLS starts with the connection; any other port, 0 included, gets the upgrade by
// STARTTLS.
SmtpSecurity defaultSecurityForPort(int port) { return port == 465 ? SmtpSecurity::Ssl : SmtpSecurity::StartTls; }

// Asks for exactly one "@" with text on both sides, so "root@localhost" passes. Addresses go
// unescaped into headers and SMTP commands, so blanks, line breaks, angle brackets and list
// separators are refused.
bool isPlainAddress(std::string_view address) {
  const size_t at = address.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == address.size()) return false;
  if (address.find('@', at + 1) != std::string_view::npos) return false;
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7F || c == '<' || c == '>' || c == ',' || c == ';' || c == '"') return false;
  return true;
}

// Keeps a value on its header line: a tab becomes a blank and other control characters vanish, so
// "a", CR LF, "Bcc: x" turns into "aBcc: x" instead of starting a new header. UTF-8 bytes pass
// unchanged.
std::string headerSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c == '\t') out += ' ';
    else if (c >= 0x20 && c != 0x7F) out += static_cast<char>(c);
  }
  return out;
}

// The address is taken as it stands, so callers check it with isPlainAddress first, as
// buildMessage does. An ASCII name is quoted, which keeps the comma in "Lee, Ann" from separating
// two recipients; other names become encoded words, which must stand outside quotes.
std::string mailbox(std::string_view displayName, std::string_view address) {
  const std::string name = headerSafe(displayName);
  const std::string addr = "<" + std::string(address) + ">";
  if (name.empty()) return addr;
  if (!plainAscii(name)) return encodedWords(name) + " " + addr;
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\" " + addr;
}

std::string encodedSubject(std::string_view subject) {
  const std::string s = headerSafe(subject);
  return plainAscii(s) ? s : encodedWords(s);
}

// Nothing is checked here; a bad address shows up when buildMessage runs.
void SmtpEmail::AddTo(std::string_view displayName, std::string_view address) {
  to_.emplace_back(std::string(displayName), std::string(address));
}

// Only the path is kept. The file is read when the message is built, so it must still exist then.
void SmtpEmail::AddFileAttachment(std::string_view path) { files_.emplace_back(path); }

// An empty string means failure, with the reason in error unless that is null. A finished message
// is never empty, since it starts with its Date header.
std::string SmtpMailMan::buildMessage(const SmtpEmail& email, std::string* error) {
  auto fail = [&](std::string text) {
    if (error) *error = std::move(text);
    return std::string();
  };
  if (!isPlainAddress(email.From)) return fail("Ungültige Absenderadresse: " + headerSafe(email.From));
  if (email.recipients().empty()) return fail("Kein Empfänger angegeben.");
  std::string to;
  for (const auto& [name, address] : email.recipients()) {
    if (!isPlainAddress(address)) return fail("Ungültige Empfängeradresse: " + headerSafe(address));
    // Further recipients go on folded lines of their own, which start with a blank so that they
    // still belong to the To header.
    to += (to.empty() ? "" : ",\r\n ") + mailbox(name, address);
  }
  const std::string domain = email.From.substr(email.From.find('@') + 1);
  std::string m;
  m += "Date: " + dateHeader() + "\r\n";
  m += "Message-ID: <" + randomHex(16) + "@" + domain + ">\r\n";
  m += "From: " + mailbox(email.FromName, email.From) + "\r\n";
  m += "To: " + to + "\r\n";
  m += "Subject: " + encodedSubject(email.Subject) + "\r\n";
  m += "MIME-Version: 1.0\r\n";
  // Holds its own headers and the blank line after them, so it can follow the mail's headers
  // directly or stand as the first part of a multipart mail.
  const std::string textPart = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
                               quotedPrintable(email.Body);
  if (email.attachments().empty()) return m + textPart;
  // "=_" cannot occur in the encoded parts: quotedPrintable follows "=" with a hex digit or a line
  // break, and base64 has no underscore. No content can therefore look like a boundary.
  const std::string boundary = "=_merovista_" + randomHex(12);
  m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  m += "--" + boundary + "\r\n" + textPart;
  for (const std::string& path : email.attachments()) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("Der Anhang " + headerSafe(path) + " kann nicht gelesen werden.");
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return fail("Der Anhang " + headerSafe(path) + " kann nicht gelesen werden.");
    std::string name = headerSafe(fileName(path));
    // The name stands between quotes without escaping, so a quote or backslash in it would break
    // the parameter.
    std::erase(name, '"');
    std::erase(name, '\\');
    const std::string shown = plainAscii(name) ? name : encodedWords(name);
    // The line break before a boundary belongs to the boundary: one more keeps the part's last line.
    m += "\r\n--" + boundary + "\r\n";
    m += "Content-Type: application/octet-stream; name=\"" + shown + "\"\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "Content-Disposition: attachment; filename=\"" + shown + "\"\r\n\r\n";
    m += base64Lines(bytes);
  }
  // The two hyphens after the boundary mark the end of the last part.
  m += "\r\n--" + boundary + "--\r\n";
  return m;
}

bool SmtpMailMan::available() {
  // The library must be loaded before version_info is called. A libcurl can be built without SMTP,
  // so its list of protocols, which ends with a null pointer, is searched.
  if (!ensureCurlGlobal()) return false;
  const curl_version_info_data* info = curl::version_info(CURLVERSION_NOW);
  if (!info || !info->protocols) return false;
  for (const char* const* p = info->protocols; *p; ++p)
    if (std::strcmp(*p, "smtp") == 0) return true;
  return false;
}

// Returns 1 when the mail was accepted and 0 otherwise, with the reason in lastError_. The checks
// come before the handle is made, so their early returns have nothing to free.
int SmtpMailMan::SendEmail(const SmtpEmail& email) {
  lastError_.clear();
  if (!available()) {
    // An empty load error means that the library is there but lacks SMTP.
    lastError_ = curlLoadError().empty() ? "libcurl bietet kein SMTP an." : curlLoadError();
    return 0;
  }
  if (!plainHost(SmtpHost)) {
    lastError_ = "Ungültiger SMTP-Host: " + headerSafe(SmtpHost);
    return 0;
  }
  // 0 is allowed and leaves the port out of the URL, so libcurl takes the default of the scheme.
  if (SmtpPort < 0 || SmtpPort > 65535) {
    lastError_ = "Ungültiger SMTP-Port: " + std::to_string(SmtpPort);
    return 0;
  }
  std::string error;
  const std::string message = buildMessage(email, &error);
  if (message.empty()) {
    lastError_ = error;
    return 0;
  }
  CURL* h = curl::easy_init();
  if (!h) {
    lastError_ = "libcurl kann keine Verbindung anlegen.";
    return 0;
  }
  std::string url = (security == SmtpSecurity::Ssl ? "smtps://" : "smtp://") + SmtpHost;
  if (SmtpPort > 0) url += ":" + std::to_string(SmtpPort);
  const std::string from = "<" + email.From + ">";
  curl_slist* rcpt = nullptr;
  // libcurl copies the text of each entry, so the temporary string may go. The list itself is not
  // copied by the option and is freed only after the transfer.
  for (const auto& recipient : email.recipients()) rcpt = curl::slist_append(rcpt, ("<" + recipient.second + ">").c_str());
  Upload upload{message};
  Replies reply;
  char buffer[CURL_ERROR_SIZE] = {};
  curl::easy_setopt(h, CURLOPT_URL, url.c_str());
  curl::easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl::easy_setopt(h, CURLOPT_PROXY, "");  // mail goes straight to the server, never through a proxy variable
  curl::easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl::easy_setopt(h, CURLOPT_ERRORBUFFER, buffer);
  curl::easy_setopt(h, CURLOPT_CONNECTTIMEOUT, connectTimeoutSeconds);
  // Bounds the whole mail, connection included, so large attachments on a slow line need a larger
  // value.
  curl::easy_setopt(h, CURLOPT_TIMEOUT, mailTimeoutSeconds);
  // A reply that never comes (the final one after DATA, the one to QUIT) is bounded the same way.
  curl::easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, mailTimeoutSeconds);
  curl::easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl::easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.empty()) curl::easy_setopt(h, CURLOPT_CAINFO, caFile.c_str());
  // CURLUSESSL_ALL makes the transfer fail when the server offers no TLS, instead of going on in
  // plain text.
  curl::easy_setopt(h, CURLOPT_USE_SSL, security == SmtpSecurity::None ? static_cast<long>(CURLUSESSL_NONE)
                                                                       : static_cast<long>(CURLUSESSL_ALL));
  // With SmtpSecurity::None the login is left out even if a user name is set, so the password does
  // not travel unencrypted.
  if (security != SmtpSecurity::None && !SmtpUsername.empty()) {
    curl::easy_setopt(h, CURLOPT_USERNAME, SmtpUsername.c_str());
    curl::easy_setopt(h, CURLOPT_PASSWORD, SmtpPassword.c_str());
  }
  curl::easy_setopt(h, CURLOPT_MAIL_FROM, from.c_str());
  curl::easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt);
  curl::easy_setopt(h, CURLOPT_READFUNCTION, readMessage);
  curl::easy_setopt(h, CURLOPT_READDATA, &upload);
  curl::easy_setopt(h, CURLOPT_UPLOAD, 1L);
  // The debug hook only keeps the server's last reply line for the error text; nothing is printed.
  curl::easy_setopt(h, CURLOPT_DEBUGFUNCTION, keepReply);
  curl::easy_setopt(h, CURLOPT_DEBUGDATA, &reply);
  // libcurl calls the debug function only in verbose mode.
  curl::easy_setopt(h, CURLOPT_VERBOSE, 1L);
  const CURLcode code = curl::easy_perform(h);
  curl::slist_free_all(rcpt);
  curl::easy_cleanup(h);
  if (code == CURLE_OK) return 1;
  // The buffer holds the more precise text but may stay empty, as it was initialised; the general
  // text for the code then stands in.
  lastError_ = *buffer ? std::string(buffer) : std::string(curl::easy_strerror(code));
  if (!reply.best().empty()) lastError_ += "\r\nLetzte Antwort des Servers: " + reply.best();
  return 0;
}

// Nothing to close: each SendEmail makes its own handle and cleans it up, and the connection ends
// with it.
int SmtpMailMan::CloseSmtpConnection() { return 1; }

}  // namespace mv::net
