#!/usr/bin/env python3
"""The arena's game server, for play on this machine: it takes the client's check-point
reports over HTTP and answers its login packet over TCP and over UDP.

Packets are an 18-byte big-endian header (magic 0xC0074345, protocol id u32, return code
u16, correlation code u32, body size u32) and a body. Body values use tagged numbers (one
byte 0-121, else a tag 122-125 and 1, 2, 4 or 8 bytes big-endian) and strings (a tagged
length, then UTF-8 bytes).

    login   id 1001: string name              -> id 1002: number player id, string greeting
    beat    id 10001000: empty (the client's heartbeat; nothing is answered)

Usage: server.py [--host 127.0.0.1] [--port 7001] [--http-port 7080] [--record FILE]
Serves only the loopback address it is given; stops on SIGTERM or Ctrl-C.
"""
import argparse
import http.server
import signal
import socket
import socketserver
import struct
import sys
import threading

MAGIC = 0xC0074345
HEAD = struct.Struct(">IIHII")
LOGIN, LOGIN_REPLY, HEARTBEAT = 1001, 1002, 10001000


def write_number(v):
    if 0 <= v < 122:
        return bytes([v])
    if 0 <= v < 128:
        return bytes([122, v])
    if 0 <= v < 32767:
        return bytes([123]) + struct.pack(">H", v)
    if 0 <= v < 2147483647:
        return bytes([124]) + struct.pack(">I", v)
    return bytes([125]) + struct.pack(">Q", v & 0xFFFFFFFFFFFFFFFF)


def read_number(b, i):
    tag = b[i]
    if tag == 122:
        return struct.unpack_from(">b", b, i + 1)[0], i + 2
    if tag == 123:
        return struct.unpack_from(">h", b, i + 1)[0], i + 3
    if tag == 124:
        return struct.unpack_from(">i", b, i + 1)[0], i + 5
    if tag == 125:
        return struct.unpack_from(">q", b, i + 1)[0], i + 9
    return struct.unpack_from(">b", b, i)[0], i + 1


def write_string(s):
    data = s.encode("utf-8")
    return write_number(len(data)) + data


def read_string(b, i):
    n, i = read_number(b, i)
    n = max(0, min(n, len(b) - i))
    return b[i:i + n].decode("utf-8", "replace"), i + n


def packet(pid, cor, body):
    return HEAD.pack(MAGIC, pid, 0, cor, len(body)) + body


class Game:
    def __init__(self, record):
        self.lock = threading.Lock()
        self.next_player = 1
        self.record = open(record, "ab") if record else None

    def received(self, transport, data):
        if self.record:
            with self.lock:
                self.record.write(("%s %d\n" % (transport, len(data))).encode() + data + b"\n")
                self.record.flush()

    def answer(self, pid, cor, body):
        """The reply to one packet, or None."""
        if pid == LOGIN:
            try:
                name, _ = read_string(body, 0)
            except (IndexError, struct.error):
                return None
            with self.lock:
                player = self.next_player
                self.next_player += 1
            print("login: %s is player %d" % (name, player), flush=True)
            return packet(LOGIN_REPLY, cor, write_number(player) + write_string("Welcome to the arena, %s!" % name))
        return None


def packets(buffer):
    """Whole packets cut from the front of a bytearray, which keeps the rest."""
    while len(buffer) >= HEAD.size:
        magic, pid, _ret, cor, size = HEAD.unpack_from(buffer, 0)
        if magic != MAGIC:
            buffer.clear()
            return
        if len(buffer) < HEAD.size + size:
            return
        body = bytes(buffer[HEAD.size:HEAD.size + size])
        del buffer[:HEAD.size + size]
        yield pid, cor, body


def serve_tcp(game, host, port, stop):
    srv = socket.create_server((host, port), family=socket.AF_INET, reuse_port=False)
    srv.settimeout(0.2)

    def client(conn):
        buf = bytearray()
        conn.settimeout(0.2)
        with conn:
            while not stop.is_set():
                try:
                    data = conn.recv(65536)
                except socket.timeout:
                    continue
                except OSError:
                    return
                if not data:
                    return
                game.received("tcp", data)
                buf.extend(data)
                for pid, cor, body in packets(buf):
                    reply = game.answer(pid, cor, body)
                    if reply:
                        conn.sendall(reply)

    while not stop.is_set():
        try:
            conn, _ = srv.accept()
        except socket.timeout:
            continue
        threading.Thread(target=client, args=(conn,), daemon=True).start()
    srv.close()


def serve_udp(game, host, port, stop):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((host, port))
    s.settimeout(0.2)
    while not stop.is_set():
        try:
            data, peer = s.recvfrom(65536)
        except socket.timeout:
            continue
        game.received("udp", data)
        buf = bytearray(data)
        for pid, cor, body in packets(buf):
            reply = game.answer(pid, cor, body)
            if reply:
                s.sendto(reply, peer)
    s.close()


class CheckPoints(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        print("check point: %s" % self.path, flush=True)
        body = b"ok"
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    ap = argparse.ArgumentParser(description="The arena's game server, on the loopback address.")
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=7001)
    ap.add_argument("--http-port", type=int, default=7080)
    ap.add_argument("--record", help="append every received datagram or TCP read to this file")
    args = ap.parse_args()
    if not args.host.startswith("127.") and args.host not in ("localhost", "::1"):
        sys.exit("server.py serves the loopback address only")
    stop = threading.Event()
    game = Game(args.record)
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    http_srv = socketserver.ThreadingTCPServer((args.host, args.http_port), CheckPoints)
    http_srv.daemon_threads = True
    threads = [threading.Thread(target=serve_tcp, args=(game, args.host, args.port, stop), daemon=True),
               threading.Thread(target=serve_udp, args=(game, args.host, args.port, stop), daemon=True),
               threading.Thread(target=http_srv.serve_forever, daemon=True)]
    for t in threads:
        t.start()
    print("arena server on %s: packets on port %d (TCP and UDP), check points on %d"
          % (args.host, args.port, args.http_port), flush=True)
    try:
        while not stop.wait(0.2):
            pass
    except KeyboardInterrupt:
        pass
    http_srv.shutdown()


if __name__ == "__main__":
    main()
