#!/usr/bin/env python3
"""Crash tests of the save of the data file.

Runs qk_crash_saver, which saves version after version of a store over one data file, and
stops it in three ways, each followed by `qk_crash_saver check`: the file must load and hold
the last version the saver reported saved, or the one it was writing, and nothing but stale
temporaries (which the next start removes) may be left beside it.

  random    SIGKILL after a random delay; the next run goes on from what survived.
  syscalls  under strace, SIGKILL on entering the Nth call of each system call the saves
            make (counted first with strace -c), for every N, from a fresh file and from
            an existing one.
  powerloss the data file on a small ext4 image behind a loop device; the saver is
            stopped with SIGSTOP at a random moment and the device is copied with direct
            reads, so the copy holds only what reached the device, as after a power cut;
            the copy is mounted (which replays the journal), checked, and fsck'd.

Exit status: 0 passed, 1 a failure, 77 the mode cannot run here (no strace; no loop
devices, mount or root, or QK_CRASH_NO_LOOP=1), with the reason on standard output.
"""

import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
DATA_NAME = "Quillkeeper.dat"
# More versions than any run gets to: the saver is always stopped from outside.
ENDLESS = "1000000"


class Skip(Exception):
    pass


class Failed(Exception):
    pass


def log(text):
    print(text, flush=True)


def reported(side_path, before):
    """The last version the saver reported on disk, or before when it reported nothing."""
    try:
        with open(side_path) as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return before
    # A line cut by the kill has no newline yet and is not counted: split keeps whole ones.
    words = [line.split() for line in lines if len(line.split()) == 2]
    if not words:
        return before
    if words[0][0] == "loaded" and int(words[0][1]) != before:
        raise Failed(f"the saver loaded version {words[0][1]}, the check before found {before}")
    return int(words[-1][1])


def check(saver, data_path, last, what):
    r = subprocess.run([saver, "check", data_path, str(last)], capture_output=True, text=True)
    out = (r.stdout + r.stderr).strip()
    if r.returncode != 0 or not out.startswith("ok version "):
        raise Failed(f"{what}: last saved {last}: {out or 'check exited ' + str(r.returncode)}")
    words = out.split()
    return int(words[2]), int(words[4])


def keep_evidence(args, folder, label):
    if args.keep and os.path.isdir(folder):
        dest = os.path.join(args.keep, label)
        shutil.copytree(folder, dest, dirs_exist_ok=True)
        log(f"  kept the folder as {dest}")


# --- random kills -------------------------------------------------------------------------

def mode_random(args, rng, work):
    folder = os.path.join(work, "data")
    os.mkdir(folder, 0o700)
    data = os.path.join(folder, DATA_NAME)
    side = os.path.join(work, "side")
    current = 0
    stale = 0
    for i in range(args.count):
        open(side, "w").close()
        delay = rng.uniform(0, args.max_delay)
        p = subprocess.Popen([args.saver, "run", data, ENDLESS, side],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            p.wait(timeout=delay)
            raise Failed(f"kill {i + 1}: the saver ended by itself: "
                         f"{p.stderr.read().decode(errors='replace').strip()}")
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
        finally:
            p.stderr.close()
        last = reported(side, current)
        try:
            current, n = check(args.saver, data, last, f"kill {i + 1} after {delay:.3f} s")
        except Failed:
            keep_evidence(args, work, "random")
            raise
        stale += n
    log(f"random: {args.count} kills, no loss; the data file reached version {current}, "
        f"{stale} stale temporaries removed")


# --- kills at each system call ------------------------------------------------------------

def strace_counts(saver, data, versions, side):
    """Calls of each system call, all threads together, of a run saving versions."""
    with tempfile.NamedTemporaryFile("r", suffix=".count") as out:
        subprocess.run(["strace", "-f", "-qq", "-c", "-o", out.name,
                        saver, "run", data, str(versions), side],
                       check=True, stdout=subprocess.DEVNULL)
        counts = {}
        for line in out.read().splitlines():
            words = line.split()
            # % time, seconds, usecs/call, calls, [errors,] syscall
            if len(words) >= 5 and words[0][0].isdigit() and words[-1] != "total":
                counts[words[-1]] = int(words[3])
        return counts


def prepare(saver, folder, version, side):
    """folder holding the data file at version (none at 0)."""
    os.makedirs(folder, 0o700, exist_ok=True)
    if version:
        subprocess.run([saver, "run", os.path.join(folder, DATA_NAME), str(version), side],
                       check=True)


def mode_syscalls(args, rng, work):
    if not shutil.which("strace"):
        raise Skip("strace is not installed")
    side = os.path.join(work, "side")
    total_runs = total_killed = 0
    # From no file (the first save creates it) and from an existing file, two saves each;
    # versions 5 and 6 make the larger file (past the writer's 8 MiB hint) and the smaller.
    for start, versions in ((0, 2), (4, 2)):
        template = os.path.join(work, f"template{start}")
        prepare(args.saver, template, start, side)
        scratch = os.path.join(work, "scratch")

        def fresh():
            shutil.rmtree(scratch, ignore_errors=True)
            shutil.copytree(template, scratch)  # copy2 keeps the file's 0600
            open(side, "w").close()
            return os.path.join(scratch, DATA_NAME)

        base = strace_counts(args.saver, fresh(), 0, side)
        full = strace_counts(args.saver, fresh(), versions, side)
        # The calls the saves make: those a run that only loads makes fewer of.
        points = [(name, n) for name in sorted(full) if full[name] > base.get(name, 0)
                  for n in range(1, full[name] + 1)]
        if args.count and args.count < len(points):
            points = rng.sample(points, args.count)
        names = ", ".join(f"{name} {full[name]}" for name in sorted(full)
                          if full[name] > base.get(name, 0))
        log(f"syscalls: from version {start}, {versions} saves: {names}; "
            f"{len(points)} kill points")
        killed = 0
        for name, n in points:
            data = fresh()
            r = subprocess.run(["strace", "-f", "-qq", "-o", os.devnull, "-e", f"trace={name}",
                                "-e", f"inject={name}:signal=KILL:when={n}",
                                args.saver, "run", data, str(versions), side],
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            # strace ends the way its tracee did: killed, or 0 when the call was never reached.
            if r.returncode in (-signal.SIGKILL, 128 + signal.SIGKILL):
                killed += 1
            elif r.returncode != 0:
                raise Failed(f"{name} #{n}: the saver failed: "
                             f"{r.stderr.decode(errors='replace').strip()}")
            last = reported(side, start)
            try:
                check(args.saver, data, last, f"from version {start}, killed at {name} #{n}")
            except Failed:
                keep_evidence(args, scratch, f"syscalls-{start}-{name}-{n}")
                raise
        if points and killed == 0:
            raise Failed("strace killed the saver at no point: its fault injection is not working")
        total_runs += len(points)
        total_killed += killed
    log(f"syscalls: {total_runs} runs, {total_killed} killed at the call (the others never "
        f"reached that call index in one thread), no loss")


# --- power loss ---------------------------------------------------------------------------

def run_quiet(cmd, what):
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        raise Skip(f"{what} failed ({' '.join(cmd)}): {(r.stdout + r.stderr).strip()}")
    return r.stdout.strip()


def power_loss_available():
    if os.environ.get("QK_CRASH_NO_LOOP"):
        raise Skip("QK_CRASH_NO_LOOP is set")
    if os.geteuid() != 0:
        raise Skip("not root: loop devices and mount need root")
    if not os.path.exists("/dev/loop-control"):
        raise Skip("no /dev/loop-control: loop devices are not available here")
    for tool in ("losetup", "mkfs.ext4", "mount", "umount", "e2fsck", "dd", "cmp"):
        if not shutil.which(tool):
            raise Skip(f"{tool} is not installed")


def wait_stopped(pid):
    for _ in range(1000):
        with open(f"/proc/{pid}/stat") as f:
            # The state follows the command name, which is in parentheses.
            state = f.read().rsplit(")", 1)[1].split()[0]
        if state in ("T", "t"):
            return
        time.sleep(0.001)
    raise Failed("the saver did not stop on SIGSTOP")


def snapshot(device, dest, spare):
    """Copies what reached the device. The kernel may still be writing (writeback, the
    journal) while the saver is stopped: two copies in a row that agree were taken while
    nothing changed in between, so they are a state the device really was in at one moment."""
    def copy(to):
        subprocess.run(["dd", f"if={device}", f"of={to}", "bs=1M", "iflag=direct",
                        "status=none"], check=True)
    copy(dest)
    for n in range(50):
        copy(spare)
        if subprocess.run(["cmp", "-s", dest, spare]).returncode == 0:
            return n
        os.replace(spare, dest)
        time.sleep(0.05)
    raise Failed("the device kept changing while the saver was stopped")


def mode_powerloss(args, rng, work):
    power_loss_available()
    image = os.path.join(work, "disk.img")
    mnt = os.path.join(work, "mnt")
    copy = os.path.join(work, "copy.img")
    spare = os.path.join(work, "spare.img")
    cmnt = os.path.join(work, "copymnt")
    side = os.path.join(work, "side")
    os.mkdir(mnt)
    os.mkdir(cmnt)
    with open(image, "wb") as f:
        f.truncate(64 << 20)
    # No lazy initialisation: a kernel thread writing inode tables would keep the device
    # changing under the snapshots.
    run_quiet(["mkfs.ext4", "-q", "-F", "-E", "lazy_itable_init=0,lazy_journal_init=0", image],
              "mkfs.ext4")
    device = run_quiet(["losetup", "-f", "--show", image], "losetup")
    cleanup = [lambda: subprocess.run(["losetup", "-d", device], capture_output=True)]
    saver = None
    try:
        # noauto_da_alloc: ext4 would otherwise flush a file replaced by rename on its own and
        # hide a save that forgot its fsync.
        run_quiet(["mount", "-o", "noauto_da_alloc", device, mnt], "mount")
        cleanup.append(lambda: subprocess.run(["umount", "-l", mnt], capture_output=True))
        folder = os.path.join(mnt, "data")
        os.mkdir(folder, 0o700)
        data = os.path.join(folder, DATA_NAME)
        copy_data = os.path.join(cmnt, "data", DATA_NAME)
        open(side, "w").close()
        saver = subprocess.Popen([args.saver, "run", data, ENDLESS, side],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        stale = recopied = 0
        for i in range(args.count):
            time.sleep(rng.uniform(0, args.max_delay))
            if saver.poll() is not None:
                raise Failed(f"snapshot {i + 1}: the saver ended: "
                             f"{saver.stderr.read().decode(errors='replace').strip()}")
            saver.send_signal(signal.SIGSTOP)
            try:
                wait_stopped(saver.pid)
                last = reported(side, 0)
                t0 = time.monotonic()
                recopied += snapshot(device, copy, spare) > 0
                t1 = time.monotonic()
            finally:
                saver.send_signal(signal.SIGCONT)
            what = f"snapshot {i + 1}"
            mounted = subprocess.run(["mount", "-o", "loop", copy, cmnt], capture_output=True,
                                     text=True)
            if mounted.returncode != 0:
                raise Failed(f"{what}: the copy does not mount: {mounted.stderr.strip()}")
            try:
                found, n = check(args.saver, copy_data, last, what)
            except Failed:
                subprocess.run(["umount", cmnt], capture_output=True)
                if args.keep:
                    os.makedirs(args.keep, exist_ok=True)
                    shutil.copy(copy, os.path.join(args.keep, f"powerloss-{i + 1}.img"))
                    log(f"  kept the image as {os.path.join(args.keep, f'powerloss-{i + 1}.img')}")
                raise
            finally:
                subprocess.run(["umount", cmnt], capture_output=True)
            fsck = subprocess.run(["e2fsck", "-fn", copy], capture_output=True, text=True)
            if fsck.returncode != 0:
                raise Failed(f"{what}: the file system is damaged after the journal replay: "
                             f"{fsck.stdout.strip()}")
            stale += n
            if args.verbose:
                log(f"  {what}: last saved {last}, found {found}, copy {t1 - t0:.2f} s, "
                    f"check {time.monotonic() - t1:.2f} s")
        log(f"powerloss: {args.count} snapshots, no loss; the saver reached version "
            f"{reported(side, 0)}, {stale} snapshots held a temporary file, {recopied} had to be "
            f"copied again (the device was still being written)")
    finally:
        if saver is not None:
            saver.send_signal(signal.SIGCONT)
            saver.kill()
            saver.wait()
            saver.stderr.close()
        subprocess.run(["umount", cmnt], capture_output=True)
        for undo in reversed(cleanup):
            undo()


MODES = {"random": mode_random, "syscalls": mode_syscalls, "powerloss": mode_powerloss}


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--saver", required=True, help="the qk_crash_saver program")
    parser.add_argument("--seed", type=int, help="for the random delays and samples")
    parser.add_argument("--keep", help="copy what a failure left here")
    parser.add_argument("mode", choices=sorted(MODES))
    parser.add_argument("--count", type=int, default=0,
                        help="kills or snapshots (syscalls: kill points sampled; 0 = every one)")
    parser.add_argument("--max-delay", type=float, default=1.0,
                        help="random and powerloss: the longest wait before a stop, seconds")
    parser.add_argument("-v", "--verbose", action="store_true")
    args = parser.parse_args()
    args.saver = os.path.abspath(args.saver)
    if args.mode != "syscalls" and args.count <= 0:
        parser.error("--count is needed")
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 32)
    log(f"{args.mode}: seed {seed} (--seed {seed} repeats the delays)")
    rng = random.Random(seed)

    # A timeout or Ctrl+C still unmounts and detaches on the way out.
    def stop(signum, _frame):
        raise SystemExit(128 + signum)
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)

    work = tempfile.mkdtemp(prefix="qk-crash-")
    try:
        MODES[args.mode](args, rng, work)
    except Skip as e:
        log(f"SKIP {args.mode}: {e}")
        return SKIP
    except Failed as e:
        log(f"FAIL {args.mode}: {e}")
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
