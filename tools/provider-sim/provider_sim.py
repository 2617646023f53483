#!/usr/bin/env python3
"""Our forecast-provider simulator: serves forecast fields as zip archives on 127.0.0.1.

See README.md beside this file for the URL scheme, the options and the control interface.
"""

import argparse
import os
import signal
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import server  # noqa: E402

DEFAULT_AVAILABILITY = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                    "..", "..", "data", "Availability.txt")


def parse_args(argv):
    p = argparse.ArgumentParser(description="Forecast-provider simulator (loopback only).")
    p.add_argument("--port", type=int, default=8642, help="TCP port on 127.0.0.1; 0 picks a free one")
    p.add_argument("--port-file", help="also write the chosen port to this file")
    p.add_argument("--availability", default=DEFAULT_AVAILABILITY, help="the availability table")
    p.add_argument("--now", help='pin the clock, UTC, e.g. "2026-06-14T15:00:00Z"')
    p.add_argument("--user", default=server.DEFAULT_USER, help="the account id that is accepted")
    p.add_argument("--password", default=server.DEFAULT_PASSWORD, help="the password that is accepted")
    p.add_argument("--fault", default="", help="comma-separated faults: " + ", ".join(server.FAULTS))
    p.add_argument("--fault-match", default="*", help="only file names matching this pattern get the faults")
    p.add_argument("--fault-count", type=int, help="only this many matching requests get the faults")
    p.add_argument("--error-status", type=int, default=500, help="status of the http-error fault")
    p.add_argument("--slow-seconds", type=float, default=3.0, help="delay of the slow fault")
    p.add_argument("--hang-seconds", type=float, default=300.0, help="how long the timeout fault holds a request")
    p.add_argument("--bomb-mib", type=int, default=1024, help="unpacked size of the zip-bomb entry")
    p.add_argument("--latency-ms", type=float, default=0, help="delay of every file reply, in ms")
    p.add_argument("--jitter-ms", type=float, default=0, help="the delay varies by up to this much either way")
    p.add_argument("--max-connections", type=int, help="connections served at once; more get HTTP 503")
    p.add_argument("--force-period", type=int, help="serve this forecast period whatever the clock")
    p.add_argument("--warm", default="", help="comma-separated regions whose files are built before listening")
    p.add_argument("--idle-timeout", type=float, help="stop after this many seconds without a request")
    p.add_argument("--quiet", action="store_true", help="no request log on stderr")
    return p.parse_args(argv)


def main(argv=None):
    args = parse_args(argv)
    try:
        state = server.SimState(args.availability)
    except OSError as error:
        print("provider-sim: cannot read the availability table %s: %s"
              % (args.availability, error.strerror), file=sys.stderr)
        return 2
    try:
        state.apply({
            "now": args.now, "user": args.user, "password": args.password, "fault": args.fault,
            "fault_match": args.fault_match, "fault_count": args.fault_count,
            "error_status": args.error_status, "slow_seconds": args.slow_seconds,
            "hang_seconds": args.hang_seconds, "bomb_mib": args.bomb_mib,
            "force_period": args.force_period, "latency_ms": args.latency_ms,
            "jitter_ms": args.jitter_ms, "max_connections": args.max_connections,
        })
        server.warm(state, server.region_list(args.warm))
    except ValueError as error:
        print("provider-sim: %s" % error, file=sys.stderr)
        return 2
    httpd = server.make_server(state, args.port, args.quiet)
    port = httpd.server_address[1]

    def stop(*_):
        state.stop.set()
        threading.Thread(target=httpd.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    if args.idle_timeout:
        def watch_idle():
            while not state.stop.wait(0.2):
                if time.monotonic() - state.last_activity > args.idle_timeout:
                    print("provider-sim: idle for %g s, stopping" % args.idle_timeout, file=sys.stderr)
                    stop()
                    return
        threading.Thread(target=watch_idle, daemon=True).start()

    if args.port_file:
        with open(args.port_file + ".tmp", "w") as f:
            f.write("%d\n" % port)
        os.replace(args.port_file + ".tmp", args.port_file)
    print("provider-sim listening on http://127.0.0.1:%d" % port, flush=True)
    try:
        httpd.serve_forever(poll_interval=0.1)
    finally:
        state.stop.set()
        httpd.server_close()
    print("provider-sim stopped", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
