"""A real SMTP server on the loopback interface for the tests of the mail to the user's own
mail server: aiosmtpd (Debian's python3-aiosmtpd), run by Debian's /usr/bin/python3.

It listens on a port the system picks, prints "PORT <n>" once it takes connections, and keeps
each mail it accepts as a JSON file in the mail folder: the envelope's sender and recipients,
the user name it logged in with and the mail's bytes as they arrived (base64). It ends when
its standard input closes, so it never outlives the test that started it.
"""

import argparse
import asyncio
import base64
import json
import logging
import os
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Handler:
    def __init__(self, args):
        self.args = args
        self.count = 0

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if address == self.args.refuse_sender:
            return "553 5.7.1 Sender refused"
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address == self.args.refuse_recipient:
            return "550 5.1.1 No such user"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.args.refuse_mail:
            return "554 5.6.0 Message refused"
        self.count += 1
        login = session.auth_data.login.decode() if session.auth_data else ""
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": login,
            "tls": session.ssl is not None or self.args.security == "tls",
            "data": base64.b64encode(envelope.original_content).decode(),
        }
        path = os.path.join(self.args.mail_dir, "%d.json" % self.count)
        # Written aside and renamed, so that the test never reads half a mail.
        with open(path + ".part", "w") as f:
            json.dump(record, f)
        os.rename(path + ".part", path)
        return "250 OK queued"


def make_authenticator(args):
    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (
            isinstance(auth_data, LoginPassword)
            and auth_data.login.decode() == args.user
            and auth_data.password.decode() == args.password
        )
        # Not "handled": aiosmtpd then answers 535 itself.
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    return authenticate


async def main():
    # Its warnings about an AUTH without STARTTLS (over TLS from the start it is) and about
    # names to come are not the test's.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    parser = argparse.ArgumentParser()
    parser.add_argument("--mail-dir", required=True)
    parser.add_argument("--security", choices=["starttls", "tls", "none"], default="starttls")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--only-mechanism", help="offer this AUTH mechanism alone")
    parser.add_argument("--refuse-sender")
    parser.add_argument("--refuse-recipient")
    parser.add_argument("--refuse-mail", action="store_true")
    args = parser.parse_args()

    context = None
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)

    options = {"hostname": "smtp.test", "auth_require_tls": args.security == "starttls"}
    if args.user:
        options["auth_required"] = True
        options["authenticator"] = make_authenticator(args)
        if args.only_mechanism:
            options["auth_exclude_mechanism"] = [
                m for m in ("LOGIN", "PLAIN") if m != args.only_mechanism
            ]
    if args.security == "starttls":
        options["tls_context"] = context
        options["require_starttls"] = True

    handler = Handler(args)
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: SMTP(handler, **options),
        "127.0.0.1",
        0,
        ssl=context if args.security == "tls" else None,
    )
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)

    closed = loop.create_future()
    loop.add_reader(sys.stdin.fileno(), lambda: closed.done() or closed.set_result(None))
    await closed
    server.close()


if __name__ == "__main__":
    asyncio.run(main())
