// SMTP mail on libcurl: a mail manager (SmtpMailMan) that sends one e-mail (SmtpEmail) per connection,
// with the members the mail layer of the program calls (SendEmail, CloseSmtpConnection, LastErrorText,
// AddTo, AddFileAttachment). Texts are UTF-8.
//
// Rules it keeps:
//  - TLS is verified (peer and host name) whatever the security: Ssl is TLS from the first byte
//    ("smtps://"), StartTls requires the upgrade (a server that does not offer it gets no AUTH and no
//    mail), None sends neither user name nor password, so a password never crosses the network in the
//    clear.
//  - The message is built here: From, To, Subject, Date, Message-ID, MIME-Version, a text/plain UTF-8
//    body in quoted-printable with CR LF line ends (a multipart/mixed message when a file is attached).
//    CR, LF and other control characters leave subject and names; names are quoted, and a name or
//    subject with non-ASCII characters is written as RFC 2047 UTF-8 words. libcurl doubles a leading
//    "." of a body line, so a lone "." arrives as it was typed.
//  - Addresses are checked before anything is sent (isPlainAddress): a sender or recipient that is not
//    one plain addr-spec makes SendEmail fail without a connection; only checked addresses reach the
//    envelope.
//  - A connect time-out and a time-out for the whole mail end a stalled server.
//  - LastErrorText is libcurl's text and the last reply line of the server; the exchange itself
//    (AUTH included) is neither printed nor kept.
// All calls of one object belong to one thread; objects of different threads are independent.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mv::net {

// How the connection is protected.
enum class SmtpSecurity { Ssl, StartTls, None };

// The security a port means when none is chosen: 465 is "smtps", every other port requires STARTTLS.
SmtpSecurity defaultSecurityForPort(int port);

// True when address is one addr-spec: exactly one "@" with text on both sides, and no blank, control
// character, "<", ">", ",", ";" or double quote.
bool isPlainAddress(std::string_view address);

// One e-mail: subject, plain-text body, sender, recipients and attached files.
class SmtpEmail {
 public:
  std::string Subject;
  std::string Body;
  std::string From;      // sender address
  std::string FromName;  // sender display name
  // Adds one recipient.
  void AddTo(std::string_view displayName, std::string_view address);
  // Attaches a file by path; read when the mail is sent (a file that cannot be read then fails the send).
  void AddFileAttachment(std::string_view path);

  const std::vector<std::pair<std::string, std::string>>& recipients() const { return to_; }
  const std::vector<std::string>& attachments() const { return files_; }

 private:
  std::vector<std::pair<std::string, std::string>> to_;
  std::vector<std::string> files_;
};

class SmtpMailMan {
 public:
  // True when libcurl offers smtp (the only availability test the callers make).
  static bool available();

  std::string SmtpHost;
  std::string SmtpUsername;
  std::string SmtpPassword;
  int SmtpPort = 0;  // 0: the default port of the security (25 or 465)
  SmtpSecurity security = SmtpSecurity::StartTls;
  // PEM file of the authorities to trust instead of the system's; empty: the system's.
  std::string caFile;
  long connectTimeoutSeconds = 15;
  long mailTimeoutSeconds = 120;

  // Connects, authenticates (not with None), sends the mail to every recipient and says QUIT. 1 when the
  // server accepted the mail, 0 otherwise (LastErrorText says why).
  int SendEmail(const SmtpEmail& email);
  // Each mail has its own connection, which SendEmail closes; always 1.
  int CloseSmtpConnection();
  const std::string& LastErrorText() const { return lastError_; }

  // The message as SendEmail sends it (headers and body, CR LF), for the tests.
  static std::string buildMessage(const SmtpEmail& email, std::string* error = nullptr);

 private:
  std::string lastError_;
};

// Header pieces, exposed for the tests.
// text without CR, LF and other control characters (tabs become blanks).
std::string headerSafe(std::string_view text);
// A display name and address as a header value: "\"name\" <addr>", or RFC 2047 words for non-ASCII.
std::string mailbox(std::string_view displayName, std::string_view address);
// A subject as a header value, RFC 2047 words when it is not plain ASCII.
std::string encodedSubject(std::string_view subject);

}  // namespace mv::net
