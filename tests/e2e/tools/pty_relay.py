"""A terminal emulator's stand-in: runs a command on a new 80 x 25 pseudo terminal and relays
between it and this program's own terminal. Every byte the command writes is appended to a log
file. With --resume, a stopped command is continued at once (as terminal wrappers do) and each
stop is noted as a line in a file. Started under setsid it is, as a terminal emulator is, no job
of another terminal; it ends when its own terminal goes.

Use: pty_relay.py [--resume STOPS_FILE] OUTPUT_LOG COMMAND ARG...
"""
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios
import tty


def main():
    args = sys.argv[1:]
    stops = None
    if args[0] == "--resume":
        stops, args = args[1], args[2:]
    log = open(args[0], "ab", buffering=0)
    pid, master = pty.fork()
    if pid == 0:
        os.execvp(args[1], args[1:])
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    tty.setraw(0)
    while True:
        ready, _, _ = select.select([0, master], [], [], 0.002)
        if master in ready:
            try:
                data = os.read(master, 4096)
            except OSError:
                break
            if not data:
                break
            log.write(data)
            os.write(1, data)
        if 0 in ready:
            # The terminal has gone: no session of its own hangs this relay up.
            try:
                typed = os.read(0, 4096)
            except OSError:
                break
            if not typed:
                break
            os.write(master, typed)
        done, status = os.waitpid(pid, os.WNOHANG | os.WUNTRACED)
        if done and os.WIFSTOPPED(status):
            if stops:
                with open(stops, "a") as f:
                    f.write("stopped\n")
                os.kill(pid, signal.SIGCONT)
        elif done:
            break


main()
