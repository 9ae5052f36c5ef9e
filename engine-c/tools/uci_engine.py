"""A UCI engine as a child process, driven line by line (for the tools here)."""
import subprocess


class UciEngine:
    def __init__(self, command):
        self.proc = subprocess.Popen([command], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.send("uci")
        self.send("isready")
        self.read_until(lambda line: line == "readyok")

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def read_until(self, done):
        """Every line up to and including the first for which done() holds."""
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("engine ended")
            line = line.strip()
            lines.append(line)
            if done(line):
                return lines

    def close(self):
        self.send("quit")
        self.proc.wait(timeout=10)
