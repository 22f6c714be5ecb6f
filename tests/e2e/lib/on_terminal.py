"""Runs a command with a new pseudo-terminal as its controlling terminal and
standard input from a pipe (holding STDIN), types ANSWER and a line end at
the first prompt that ends in ': ', and prints everything the terminal
showed. The exit status is the command's; 124 when it did not end within
30 s.

usage: on_terminal.py ANSWER STDIN COMMAND...
"""
import os
import pty
import select
import sys
import time

answer, feed, command = sys.argv[1].encode(), sys.argv[2].encode(), sys.argv[3:]
pid, terminal = pty.fork()
if pid == 0:
    read_end, write_end = os.pipe()
    os.write(write_end, feed)
    os.close(write_end)
    os.dup2(read_end, 0)
    os.execvp(command[0], command)

shown, answered, deadline = b"", False, time.monotonic() + 30
while time.monotonic() < deadline:
    ready, _, _ = select.select([terminal], [], [], 0.2)
    if not ready:
        continue
    try:
        chunk = os.read(terminal, 4096)
    except OSError:  # the command ended: the terminal is gone
        break
    if not chunk:
        break
    shown += chunk
    if not answered and shown.rstrip(b" ").endswith(b":"):
        os.write(terminal, answer + b"\n")
        answered = True
else:
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    sys.stdout.write(shown.decode(errors="replace"))
    sys.exit(124)
_, status = os.waitpid(pid, 0)
sys.stdout.write(shown.decode(errors="replace"))
sys.exit(os.WEXITSTATUS(status) if os.WIFEXITED(status) else 128)
