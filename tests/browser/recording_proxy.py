# SPDX-License-Identifier: GPL-3.0-or-later
"""A proxy on 127.0.0.1 in front of the home server that keeps every byte the
server sends, so that a test can look through all of a browser's answers,
event streams included. It forwards bytes as they come and parses nothing
but the requests' Accept-Encoding, which it makes "identity": a compressed
answer could hide what the test looks for."""

import re
import socket
import threading

_ACCEPT_ENCODING = re.compile(rb"\r\nAccept-Encoding:[^\r\n]*", re.IGNORECASE)


class RecordingProxy:
    def __init__(self, target_port):
        self._target = ("127.0.0.1", target_port)
        self._listener = socket.create_server(("127.0.0.1", 0))
        self.port = self._listener.getsockname()[1]
        self._lock = threading.Lock()
        self._answers = []  # what the server sent, one bytearray per connection
        threading.Thread(target=self._accept, daemon=True).start()

    def received(self):
        """Everything the server has sent so far, connection after connection."""
        with self._lock:
            return b"\n".join(bytes(answer) for answer in self._answers)

    def _accept(self):
        while True:
            try:
                client, _ = self._listener.accept()
            except OSError:
                return
            try:
                server = socket.create_connection(self._target)
            except OSError:
                client.close()
                continue
            answer = bytearray()
            with self._lock:
                self._answers.append(answer)
            threading.Thread(target=self._pipe, args=(client, server, None), daemon=True).start()
            threading.Thread(target=self._pipe, args=(server, client, answer), daemon=True).start()

    def _pipe(self, source, sink, record):
        try:
            while data := source.recv(65536):
                if record is None:
                    data = _ACCEPT_ENCODING.sub(b"\r\nAccept-Encoding: identity", data)
                else:
                    with self._lock:
                        record += data
                sink.sendall(data)
        except OSError:
            pass
        finally:
            for end in (source, sink):
                try:
                    end.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
