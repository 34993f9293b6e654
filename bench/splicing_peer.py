"""The splicing peer of rpc-load-bench: a small JSON-RPC server answering LoadProject from an
SQLite file that holds each field row as the JSON text the product's wire form gives it, and the
project's own text before and after its rows. A load checks the session, reads the project's
texts and its rows' texts in order and splices them into the answer; nothing is decoded or
encoded but the request.

    splicing_peer.py init DATABASE FEED.json   stores the feed: {"sessions": [TOKEN, ...],
        "projects": [{"id": N, "head": TEXT, "tail": TEXT, "rows": [TEXT, ...]}, ...]}
    splicing_peer.py serve DATABASE PORT       serves POST /rpc on 127.0.0.1:PORT (0: one the
        system chooses) with SO_REUSEPORT, so that one process per core can share the port, and
        prints "serving on http://127.0.0.1:PORT"

HTTP/1.1 with kept-alive connections over asyncio streams; a header over 16 KB or a body over
1 MB closes its connection.
"""

import asyncio
import json
import re
import socket
import sqlite3
import sys

HEADER_LIMIT = 16 * 1024
BODY_LIMIT = 1024 * 1024
SESSION = re.compile(r"Session=\{([^}]*)\}")


def init(database, feed_file):
    with open(feed_file, encoding="utf-8") as feed_text:
        feed = json.load(feed_text)
    db = sqlite3.connect(database)
    db.executescript(
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE sessions (token TEXT PRIMARY KEY) WITHOUT ROWID;"
        "CREATE TABLE projects (id INTEGER PRIMARY KEY, head TEXT NOT NULL, tail TEXT NOT NULL);"
        "CREATE TABLE field_rows (project INTEGER NOT NULL, position INTEGER NOT NULL,"
        " text TEXT NOT NULL, PRIMARY KEY (project, position)) WITHOUT ROWID;")
    with db:
        db.executemany("INSERT INTO sessions VALUES (?)", [(token,) for token in feed["sessions"]])
        for project in feed["projects"]:
            db.execute("INSERT INTO projects VALUES (?, ?, ?)",
                       (project["id"], project["head"], project["tail"]))
            db.executemany("INSERT INTO field_rows VALUES (?, ?, ?)",
                           [(project["id"], i, text) for i, text in enumerate(project["rows"])])
    db.close()


class Peer:
    def __init__(self, database):
        self.db = sqlite3.connect(database)

    def error(self, request_id, text):
        return json.dumps({"error": {"code": -32000, "data": {"description": text, "number": 5,
                                                                "source": "splicing peer"},
                                     "message": text},
                           "id": request_id, "jsonrpc": "2.0"}, separators=(",", ":"),
                          ensure_ascii=False).encode()

    def answer(self, body):
        try:
            request = json.loads(body)
            return self.load(request.get("id"), request)
        except (ValueError, AttributeError, TypeError):
            return self.error(None, "not a JSON-RPC request")

    def load(self, request_id, request):
        params = request.get("params") or []
        if request.get("method") != "W2MPDMProject.CProject.LoadProject" or len(params) != 2:
            return self.error(request_id, "only LoadProject(login, id) is served")
        login = SESSION.search(str(params[0].get("value", "")))
        if not login or not self.db.execute("SELECT 1 FROM sessions WHERE token = ?",
                                            (login.group(1),)).fetchone():
            return self.error(request_id, "no such session")
        project_id = params[1].get("value")
        project = self.db.execute("SELECT head, tail FROM projects WHERE id = ?", (project_id,)).fetchone()
        if not project:
            return self.error(request_id, "no such project")
        rows = self.db.execute("SELECT text FROM field_rows WHERE project = ? ORDER BY position",
                               (project_id,)).fetchall()
        return "".join(['{"id":', json.dumps(request_id), ',"jsonrpc":"2.0","result":{"value":', project[0],
                        ",".join(row[0] for row in rows), project[1], "}}"]).encode()

    async def serve_connection(self, reader, writer):
        try:
            while True:
                header = await reader.readuntil(b"\r\n\r\n")
                length = 0
                for line in header.split(b"\r\n")[1:]:
                    name, _, value = line.partition(b":")
                    if name.strip().lower() == b"content-length":
                        length = int(value)
                if length > BODY_LIMIT:
                    break
                answer = self.answer(await reader.readexactly(length))
                writer.write(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n"
                             % len(answer))
                writer.write(answer)
                await writer.drain()
        except (asyncio.IncompleteReadError, asyncio.LimitOverrunError, ConnectionError, ValueError):
            pass
        finally:
            writer.close()


async def serve(database, port):
    peer = Peer(database)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)
    listener.bind(("127.0.0.1", port))
    server = await asyncio.start_server(peer.serve_connection, sock=listener, limit=HEADER_LIMIT)
    print("serving on http://127.0.0.1:%d" % listener.getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "init":
        init(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 4 and sys.argv[1] == "serve":
        asyncio.run(serve(sys.argv[2], int(sys.argv[3])))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
