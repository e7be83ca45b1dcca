#!/usr/bin/env bash
# The README's job array on a real Slurm cluster: a controller and one node of two CPUs started
# here, on ports, keys and folders of their own, and stopped again. A sweep in four parts, one
# task cancelled before it starts: a combining job that waits with afterany runs and refuses the
# parts, one that waits with afterok never runs; the task submitted again alone, the parts add
# up to the table one process gives, byte for byte. Needs root (slurmd starts jobs as their
# user) and Debian's slurmctld, slurmd, slurm-client and munge; without them it is skipped.
# Usage: slurm_test.sh PATH/TO/sivrak-cli
set -u
cli=$(realpath "$1")
repo=$(cd "$(dirname "$0")/../.." && pwd)
job_script=$repo/scripts/sweep-array.sh

skip() {
    echo "SKIP: $*"
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "a Slurm node runs its jobs as their users, so its daemons need root"
for command in munged slurmctld slurmd sbatch squeue sinfo scontrol scancel; do
    command -v "$command" >/dev/null ||
        skip "$command is missing (scripts/ensure-packages.sh --tests installs Slurm and munge)"
done

# Nothing of a surrounding job or of the caller's defaults for Slurm's commands applies here.
for name in $(compgen -e | grep -E '^(SLURM|SBATCH|SQUEUE|SINFO|SCONTROL|SCANCEL)_'); do
    unset "$name"
done
work=$(mktemp -d)
# munged serves its socket only from a folder every user may enter.
chmod 755 "$work"
# Every client below, and every daemon and job started from here, reads this configuration;
# /etc/slurm is never touched. The variable also marks their processes for the clean-up.
export SLURM_CONF=$work/slurm.conf
source "$(dirname "$0")/cli_lib.sh"

# The processes that carry this test's SLURM_CONF, the test's own shells left out.
marked_processes() {
    local entry pid
    for entry in /proc/[0-9]*; do
        pid=${entry#/proc/}
        [ "$pid" = "$$" ] || [ "$pid" = "$BASHPID" ] && continue
        grep -qzxF "SLURM_CONF=$SLURM_CONF" "$entry/environ" 2>/dev/null && echo "$pid"
    done
}
# alive DAEMON: whether the daemon of that name started here still runs.
alive() { [ -s "$work/$1.pid" ] && kill -0 "$(cat "$work/$1.pid")" 2>/dev/null; }
# The jobs are cancelled while the daemons can still end them; then the daemons are stopped,
# and whatever carried the mark (a job step, a daemon's helper) is awaited, killed if it lingers,
# until it has left the process table.
cleanup() {
    trap - EXIT
    local pids daemon try left pid
    if alive slurmctld; then
        timeout 20 scancel --quiet --user=root 2>/dev/null
        for try in $(seq 20); do
            [ "$(timeout 5 squeue -h 2>/dev/null | wc -l)" -eq 0 ] && break
            sleep 0.5
        done
    fi
    pids=$(marked_processes)
    for daemon in slurmd slurmctld munged; do
        [ -s "$work/$daemon.pid" ] && kill "$(cat "$work/$daemon.pid")" 2>/dev/null
    done
    # A process that has ended stays in the table until init reaps it, and no longer shows its
    # environment; only those that still do are killed.
    for try in $(seq 20); do
        left=""
        for pid in $pids $(marked_processes); do
            [ -e "/proc/$pid" ] && left="$left $pid"
        done
        [ -z "$left" ] && break
        # shellcheck disable=SC2046
        [ "$try" -ge 10 ] && kill -KILL $(marked_processes) 2>/dev/null
        sleep 0.5
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# until_within SECONDS COMMAND...: runs COMMAND every half second until it succeeds.
until_within() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.5
    done
}
# A TCP port nothing on this machine listens on.
free_port() {
    local port
    while :; do
        port=$((20000 + RANDOM % 30000))
        [ "$port" != "${1-}" ] && ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null &&
            break
    done
    echo "$port"
}
# job_field JOBID FIELD: a field of scontrol's record of the job (JobState, Reason, ExitCode).
job_field() { scontrol show job "$1" 2>/dev/null | grep -o "\b$2=[^ ]*" | head -n 1 | cut -d= -f2; }
job_over() { [ -z "$(squeue -h -j "$1" 2>/dev/null)" ]; }
node_idle() { [ "$(sinfo -h -n "$node" -o %t 2>/dev/null)" = idle ]; }
never_satisfied() { [ "$(job_field "$1" Reason)" = DependencyNeverSatisfied ]; }
show_logs() { tail -n 20 "$work"/*.log; }

# The controller names itself by this machine's short host name; the node is reached at the
# loopback address. config_overrides lets the node claim two CPUs on a smaller machine.
node=${HOSTNAME%%.*}
ctld_port=$(free_port)
slurmd_port=$(free_port "$ctld_port")
mkdir -p "$work/state" "$work/spool" "$work/parts"
cat >"$SLURM_CONF" <<EOF
ClusterName=sivrak-test
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge.socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SlurmdParameters=config_overrides
MailProg=/bin/true
NodeName=$node NodeAddr=127.0.0.1 CPUs=2 RealMemory=100 State=UNKNOWN
PartitionName=test Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF
head -c 1024 /dev/urandom >"$work/munge.key"
chmod 600 "$work/munge.key"
if munged --socket="$work/munge.socket" --key-file="$work/munge.key" \
          --pid-file="$work/munged.pid" --log-file="$work/munged.log" \
          --seed-file="$work/munged.seed" &&
   slurmctld -f "$SLURM_CONF" && slurmd -f "$SLURM_CONF" -N "$node" &&
   until_within 60 node_idle; then
    pass
else
    fail "the test cluster did not start, or its node is not idle after 60 s"
    show_logs
    finish
    exit
fi

# The README shows the job script as it is, and the combining job's command as run here.
combine='cat part-*.csv | sivrak-cli combine - > sweep.csv'
block=$(sed 's/^./    &/' "$job_script")
readme=$(cat "$repo/README.md")
if [[ $readme == *"$block"* && $readme == *"--wrap '$combine'"* ]]; then
    pass; else fail "README's job script and combining job"; fi

# The sweep the parts make, and the table one process gives for it.
# shellcheck disable=SC2054
sweep=(--source philox --seed 42 parameters exponential 0.3 100
       sweep 0.3,0.35,0.4 20,50,100,200 0.05 20000)
"$cli" --threads 2 "${sweep[@]}" >"$work/whole.csv"

# Every node finds sivrak-cli on its PATH, which the jobs take from the submitting shell.
PATH=$(dirname "$cli"):$PATH
cd "$work/parts" || exit 1
# The array held until task 3 is cancelled, so that it never starts.
array=$(sbatch --parsable --hold --array=1-4 --cpus-per-task=1 "$job_script" 4 "${sweep[@]}")
array=${array%%;*}
after_any=$(sbatch --parsable --dependency="afterany:$array" --output=combine.err --wrap "$combine")
after_ok=$(sbatch --parsable --dependency="afterok:$array" --output=/dev/null --wrap "$combine")
scancel "${array}_3"
scontrol release "$array"
until_within 120 job_over "$after_any"
states=$(for task in 1 2 4; do job_field "${array}_$task" JobState; done | tr '\n' ' ')
if [ "$states" = "COMPLETED COMPLETED COMPLETED " ] &&
   [ -s part-1.csv ] && [ -s part-2.csv ] && [ ! -e part-3.csv ] && [ -s part-4.csv ]; then
    pass
else
    fail "the array with task 3 cancelled: tasks 1, 2 and 4 $states"
    ls -l
    show_logs
fi
# afterany runs the combining job, and combine refuses the parts, naming the one missing, with
# its exit status.
if [ "$(job_field "$after_any" JobState) $(job_field "$after_any" ExitCode)" = "FAILED 2:0" ] &&
   grep -qF '3/4' combine.err; then
    pass; else fail "combine after afterany"; scontrol show job "$after_any"; cat combine.err; fi

# Task 3 alone, its files deleted first; combine then gives the whole table. The job that waits
# with afterok still waits, and would for ever.
rm -f part-3.csv part-3.err
again=$(sbatch --parsable --array=3 --cpus-per-task=1 "$job_script" 4 "${sweep[@]}")
again=${again%%;*}
final=$(sbatch --parsable --dependency="afterany:$again" --output=combine.err --wrap "$combine")
if until_within 120 job_over "$final" &&
   [ "$(job_field "$final" JobState) $(job_field "$final" ExitCode)" = "COMPLETED 0:0" ] &&
   cmp -s sweep.csv "$work/whole.csv" && [ ! -s combine.err ]; then
    pass
else
    fail "combine after task 3 ran again"
    cat combine.err
    diff sweep.csv "$work/whole.csv" | head
fi
if until_within 30 never_satisfied "$after_ok" &&
   [ "$(job_field "$after_ok" JobState)" = PENDING ]; then
    pass; else fail "the job after afterok"; scontrol show job "$after_ok"; fi

finish
