"""How exact the clock's sync is over links that are not loopback, beside
ntpdig and chronyd -Q over the same links in the same run.

A chronyd 'local' answers with the system's own time (so the true offset
is 0), and a relay of the bench's own (link_relay, beside sync_probe) on
127.0.0.3:123 delays each datagram, and may drop it, independently in each
direction, by one of its profiles.
For each profile it runs SYNCS syncs of the clock (sync_probe: the clock's
burst and time rules, an hour apart as the rules see it), then ntpdig -p 4
and chronyd -Q as many times, and prints the median, p95 and largest
|offset error|, the requests sent, the failed syncs and the time to the
first answer. Two more profiles ask several servers, each behind a relay
of the home profile on 127.0.0.3 to 127.0.0.6: three truthful and one
chronyd serving a second ahead; two truthful and one that never answers.
There the clock and chronyd -Q (which chooses among its servers too) ask
them all, and ntpdig, which does not choose, is left out. Run inside a
network namespace of its own, where nothing leaves the machine and the
addresses are free:

    tests/in-netns python3 bench/sync_accuracy.py build/bench/sync_probe \\
        .deps/chrony/usr/sbin/chronyd .deps/ntpdig [SYNCS] [options]

--help lists the options: the clock's burst, the profiles, the spacing of
the clock's queries, the tools and the relay's seed.

Neither chronyd (-x, and -Q only measures) nor ntpdig (neither -S nor -s)
touches the system clock."""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

import socket

import test_modules  # noqa: F401,E402  (tests/x11 on the module path)
from clock_env import ChronyChain, LocalChrony  # noqa: E402

RELAY = "127.0.0.3"
# Where the several servers' relays listen, in order.
SEVERAL_ADDRESSES = ("127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6")
# Where the false server serves, behind its relay.
FALSE_SERVER = "127.0.0.10"


# The profiles of link_relay (bench/LinkRelay.cpp), which draws each
# direction's delay and loss.
PROFILES = ("symmetric jitter", "fixed asymmetry", "heavy tail", "5 % loss", "home")
# The profiles of several servers, each behind a home link: what each does.
SEVERAL = {"3 truthful and 1 false by 1 s": ("truthful", "truthful", "truthful", "false"),
           "2 truthful and 1 silent": ("truthful", "truthful", "silent")}


class Relay:
    """link_relay on address:123 for one profile, in front of a server on
    target:port; counts the requests clients sent through it."""

    def __init__(self, binary, profile, server_port, seed, address=RELAY, target="127.0.0.1"):
        self.process = subprocess.Popen([binary, profile, address, "123", target,
                                         str(server_port), str(seed)],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "ready":
            raise RuntimeError(f"link_relay did not start for {profile}")

    def stop(self):
        """The requests sent and the relay's own lateness (median, p95, max us)."""
        self.process.stdin.close()
        sent, *late = self.process.stdout.read().split()
        self.process.wait(timeout=10)
        return int(sent), [float(v) for v in late]


def figures(errors):
    if not errors:
        return "   no answer"
    errors = sorted(abs(e) * 1000 for e in errors)
    return (f"{errors[len(errors) // 2]:7.3f} {errors[min(len(errors) - 1, len(errors) * 95 // 100)]:7.3f}"
            f" {errors[-1]:8.3f}")


def run_probe(probe, syncs, queries, spacing, hosts=(RELAY,)):
    out = subprocess.run([probe, ",".join(hosts), "123", str(syncs), str(queries), str(spacing)],
                         capture_output=True, text=True, timeout=syncs * 30).stdout.split()
    rows = [out[i:i + 5] for i in range(0, len(out), 5)]
    errors = [float(r[0]) for r in rows if r[1] == "1"]
    firsts = sorted(int(r[3]) for r in rows if r[1] == "1")
    failed = sum(1 for r in rows if r[1] == "0")
    return errors, failed, firsts


def run_ntpdig(ntpdig, runs):
    errors, failed, firsts = [], 0, []
    env = dict(os.environ, PYTHONPATH=os.path.join(ntpdig, "usr/lib/python3/dist-packages"))
    for _ in range(runs):
        started = time.monotonic()
        done = subprocess.run([os.path.join(ntpdig, "usr/bin/ntpdig"), "-j", "-p", "4", "-t", "2",
                               RELAY], capture_output=True, text=True, env=env, timeout=60)
        try:
            errors.append(float(json.loads(done.stdout)["offset"]))
            firsts.append(int((time.monotonic() - started) * 1000))
        except (ValueError, KeyError, TypeError):
            failed += 1
    return errors, failed, sorted(firsts)


def run_chronyd(chronyd, runs, hosts=(RELAY,)):
    errors, failed, firsts = [], 0, []
    folder = tempfile.mkdtemp(prefix="bench-chrony-")
    for _ in range(runs):
        started = time.monotonic()
        done = subprocess.run([chronyd, "-Q", "-t", "20", "-u", "root", "-f", "/dev/null",
                               f"pidfile {folder}/pid", "cmdport 0"]
                              + [f"server {host} iburst" for host in hosts],
                              capture_output=True, text=True, timeout=60)
        words = (done.stdout + done.stderr).split()
        if "wrong" in words and "by" in words:
            at = words.index("by", words.index("wrong"))
            # "System clock wrong by X seconds": X is how far the local
            # clock is off, the opposite of the offset to add.
            errors.append(-float(words[at + 1]))
            firsts.append(int((time.monotonic() - started) * 1000))
        else:
            failed += 1
    return errors, failed, sorted(firsts)


def arguments():
    parser = argparse.ArgumentParser(description="The clock's sync beside ntpdig and chronyd -Q.")
    parser.add_argument("probe")
    parser.add_argument("chronyd")
    parser.add_argument("ntpdig")
    parser.add_argument("syncs", nargs="?", type=int, default=12)
    parser.add_argument("--queries", type=int, default=8,
                        help="the clock's burst (1: one query a sync)")
    parser.add_argument("--profiles", default=",".join(PROFILES + tuple(SEVERAL)),
                        help='the profiles to run, e.g. home,"heavy tail"')
    parser.add_argument("--spacing", type=int, default=2000,
                        help="ms between the clock's queries; the relay's delays do not "
                             "depend on it, so a shorter one measures more syncs in the time")
    parser.add_argument("--tools", default="clock,ntpdig,chronyd",
                        help="which of clock, ntpdig and chronyd to run")
    parser.add_argument("--seed", type=int, default=1,
                        help="the relay's seed for the first profile; each profile adds its place")
    return parser.parse_args()


def print_row(label, errors, failed, firsts, sent, late, syncs):
    first = firsts[len(firsts) // 2] if firsts else -1
    print(f"  {label:12} {figures(errors)}   {sent / max(1, syncs):5.1f}"
          f" {failed:3d} {first:7d}   {' '.join(f'{v:.0f}' for v in late)}")
    sys.stdout.flush()


def run_several(options, relay_binary, server, name, tools):
    """One profile of several servers: a relay each, in front of the true
    server, a false one, or nothing that answers."""
    behaviours = SEVERAL[name]
    hosts = SEVERAL_ADDRESSES[:len(behaviours)]
    false = ChronyChain(options.chronyd, 1.0, FALSE_SERVER) if "false" in behaviours else None
    mute = []
    try:
        for tool in options.tools.split(","):
            if tool == "ntpdig":
                continue  # it does not choose among servers
            relays = []
            for i, (host, behaviour) in enumerate(zip(hosts, behaviours)):
                seed = options.seed + len(PROFILES) + 10 * list(SEVERAL).index(name) + i
                if behaviour == "silent":
                    if not mute:
                        silent = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                        silent.bind((host, 123))  # never read: no reply, no refusal
                        mute.append(silent)
                elif behaviour == "false":
                    relays.append(Relay(relay_binary, "home", 123, seed, host, FALSE_SERVER))
                else:
                    relays.append(Relay(relay_binary, "home", server.port, seed, host))
            label, _ = tools[tool]
            try:
                if tool == "clock":
                    errors, failed, firsts = run_probe(options.probe, options.syncs,
                                                       options.queries, options.spacing, hosts)
                else:
                    errors, failed, firsts = run_chronyd(options.chronyd, options.syncs, hosts)
            finally:
                stopped = [relay.stop() for relay in relays]
            sent = sum(count for count, _ in stopped)
            print_row(label, errors, failed, firsts, sent, stopped[0][1], options.syncs)
    finally:
        for silent in mute:
            silent.close()
        if false is not None:
            false.stop()


def main():
    options = arguments()
    relay_binary = os.path.join(os.path.dirname(os.path.abspath(options.probe)), "link_relay")
    tools = {
        "clock": (f"clock, {options.queries} q",
                  lambda: run_probe(options.probe, options.syncs, options.queries, options.spacing)),
        "ntpdig": ("ntpdig -p 4", lambda: run_ntpdig(options.ntpdig, options.syncs)),
        "chronyd": ("chronyd -Q", lambda: run_chronyd(options.chronyd, options.syncs)),
    }
    for address in SEVERAL_ADDRESSES + (FALSE_SERVER,):
        subprocess.run(["ip", "addr", "add", f"{address}/32", "dev", "lo"], capture_output=True)
    server = LocalChrony(options.chronyd)
    print(f"{options.syncs} syncs or runs each; |offset error| in ms: median, p95, max; "
          "requests a sync; failed; time to the first answer (median ms); "
          "the relay's own lateness (us: median, p95, max; of the first relay)")
    try:
        for name in options.profiles.split(","):
            print(f"{name}:")
            if name in SEVERAL:
                run_several(options, relay_binary, server, name, tools)
                continue
            for tool in options.tools.split(","):
                label, run = tools[tool]
                # One draw of the link per profile, the same for each tool.
                relay = Relay(relay_binary, name, server.port, options.seed + PROFILES.index(name))
                try:
                    errors, failed, firsts = run()
                finally:
                    sent, late = relay.stop()
                print_row(label, errors, failed, firsts, sent, late, options.syncs)
    finally:
        server.stop()


if __name__ == "__main__":
    main()
