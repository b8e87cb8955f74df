#!/usr/bin/python3
# A small SMTP server on 127.0.0.1 for the mail tests (aiosmtpd, Debian python3-aiosmtpd). It binds a
# free port, writes it to --port-file and records what it sees as JSON lines in --record: every
# connection, every AUTH attempt (mechanism, login, password), every mail (envelope sender and
# recipients, the raw message, its header names, its decoded headers, body and attachments).
# Switches make it misbehave: 535 on AUTH, 550 for a recipient, 554 on DATA, a dropped connection
# after RCPT, a stall in DATA. --tls chooses plain, STARTTLS or TLS from the first byte (smtps) with
# the given certificate.
import argparse
import asyncio
import base64
import email
import email.policy
import json
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

args = None


def record(entry):
    with open(args.record, "a", encoding="utf-8") as f:
        f.write(json.dumps(entry, ensure_ascii=False) + "\n")


def text(value):
    return value.decode("utf-8", "replace") if isinstance(value, (bytes, bytearray)) else str(value)


def authenticate(server, session, envelope, mechanism, auth_data):
    login = password = ""
    if isinstance(auth_data, LoginPassword):
        login, password = text(auth_data.login), text(auth_data.password)
    record({"event": "auth", "mechanism": mechanism, "login": login, "password": password,
            "tls": server.transport.get_extra_info("ssl_object") is not None})
    ok = not args.auth_fail and login == args.user and password == args.password
    return AuthResult(success=ok, handled=False)


class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in args.reject_rcpt:
            record({"event": "rejected", "rcpt": address})
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        if args.drop_after_rcpt:
            record({"event": "dropped", "rcpt": address})
            server.transport.close()
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if args.stall:
            record({"event": "stall"})
            await asyncio.sleep(3600)
        raw = envelope.original_content or envelope.content
        message = email.message_from_bytes(raw, policy=email.policy.default)
        headers = [[k, str(v)] for k, v in message.items()]
        body = ""
        attachments = []
        for part in message.walk():
            if part.is_multipart():
                continue
            if part.get_content_disposition() == "attachment":
                attachments.append({"filename": part.get_filename(),
                                    "data": base64.b64encode(part.get_payload(decode=True)).decode()})
            elif part.get_content_type() == "text/plain" and not body:
                body = part.get_payload(decode=True).decode(part.get_content_charset() or "ascii")
        entry = {"event": "mail", "from": envelope.mail_from, "rcpt": envelope.rcpt_tos,
                 "raw": raw.decode("utf-8", "replace"), "headers": headers, "body": body,
                 "attachments": attachments,
                 "tls": server.transport.get_extra_info("ssl_object") is not None,
                 "authenticated": bool(session.authenticated)}
        if args.reject_data:
            entry["event"] = "refused"
            record(entry)
            return "554 5.6.0 Transaction failed"
        record(entry)
        return "250 OK queued"


class Server(SMTP):
    # One object per connection; STARTTLS calls connection_made again for the upgraded transport.
    def connection_made(self, transport):
        record({"event": "upgrade" if getattr(self, "connected", False) else "connect"})
        self.connected = True
        super().connection_made(transport)


def main():
    global args
    p = argparse.ArgumentParser()
    p.add_argument("--port-file", required=True)
    p.add_argument("--record", required=True)
    p.add_argument("--tls", choices=["plain", "starttls", "smtps"], default="plain")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    p.add_argument("--auth-fail", action="store_true")
    p.add_argument("--reject-rcpt", action="append", default=[])
    p.add_argument("--reject-data", action="store_true")
    p.add_argument("--drop-after-rcpt", action="store_true")
    p.add_argument("--stall", action="store_true")
    args = p.parse_args()

    context = None
    if args.tls != "plain":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    def factory():
        return Server(Handler(), hostname="merovista.test", authenticator=authenticate,
                      auth_require_tls=False, tls_context=context if args.tls == "starttls" else None,
                      decode_data=False)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(
        factory, host="127.0.0.1", port=0, ssl=context if args.tls == "smtps" else None))
    port = server.sockets[0].getsockname()[1]
    with open(args.port_file + ".tmp", "w") as f:
        f.write(str(port))
    import os
    os.replace(args.port_file + ".tmp", args.port_file)
    try:
        loop.run_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
