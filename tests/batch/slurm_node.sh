#!/usr/bin/env bash
# A private single-node Slurm cluster for the tests, with its own munge, ports and state, all under one
# folder. Needs root (slurmd runs the jobs) and Debian's slurm-wlm and munge.
#   slurm_node.sh start DIR   starts munged, slurmctld and slurmd; prints the slurm.conf path when the
#                             node is idle and takes jobs
#   slurm_node.sh stop DIR    cancels every job of the cluster, then stops each daemon by its pid file
#   slurm_node.sh stopctld DIR    stops the controller alone (jobs on the node go on)
#   slurm_node.sh startctld DIR   starts it again with its saved state; returns when it answers
set -euo pipefail

dir=$2
conf=$dir/slurm.conf

pid_of() { [ -s "$1" ] && cat "$1" || true; }

stop_daemon() {
    local pid
    pid=$(pid_of "$1")
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.05
    done
    kill -9 "$pid" 2>/dev/null || true
}

case $1 in
start)
    mkdir -p "$dir"/{state,spool,munge}
    chmod 700 "$dir" "$dir/munge"
    # Ports from the process id, so that two runs at once do not meet.
    base=$((20000 + 2 * ($$ % 15000)))
    host=$(hostname -s)
    name=kv$$
    dd if=/dev/urandom of="$dir/munge/key" bs=1024 count=1 status=none
    chmod 400 "$dir/munge/key"
    munged --force --key-file="$dir/munge/key" --socket="$dir/munge/socket" \
        --pid-file="$dir/munge/pid" --log-file="$dir/munge/log" --seed-file="$dir/munge/seed"
    # The node has every processor of the machine, also when the test runs pinned to fewer (taskset): a
    # case that needs three jobs running at once must not wait for a slot.
    # Jobs are tracked by process group: a program that a cancelled job's shell starts just as the job is
    # killed stays in the group, where following the process tree loses it once the shell is gone.
    cat >"$conf" <<CONF
ClusterName=$name
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$base
SlurmdPort=$((base + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/pgid
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
MpiDefault=none
SwitchType=switch/none
SchedulerType=sched/backfill
MinJobAge=600
NodeName=$name NodeHostname=$host NodeAddr=127.0.0.1 CPUs=$(nproc --all) State=UNKNOWN
PartitionName=batch Nodes=$name Default=YES MaxTime=INFINITE State=UP
CONF
    export SLURM_CONF=$conf
    slurmctld -i -f "$conf"
    slurmd -N "$name" -f "$conf"
    for _ in $(seq 600); do
        if sinfo -h -o %T 2>/dev/null | grep -qx idle; then
            echo "$conf"
            exit 0
        fi
        sleep 0.1
    done
    echo "slurm_node: the node did not become idle; see $dir/*.log" >&2
    exit 1
    ;;
stopctld)
    stop_daemon "$dir/slurmctld.pid"
    ;;
startctld)
    export SLURM_CONF=$conf
    slurmctld -f "$conf"
    for _ in $(seq 600); do
        if scontrol ping 2>/dev/null | grep -q UP; then
            exit 0
        fi
        sleep 0.1
    done
    echo "slurm_node: the controller did not come back; see $dir/slurmctld.log" >&2
    exit 1
    ;;
stop)
    if [ -f "$conf" ]; then
        name=$(sed -n 's/^ClusterName=//p' "$conf")
        SLURM_CONF=$conf scancel --full -u root 2>/dev/null || true
        # A cancelled job's step ends before its slurmd goes: wait until the queue is empty.
        for _ in $(seq 200); do
            [ -z "$(SLURM_CONF=$conf squeue -h 2>/dev/null)" ] && break
            sleep 0.05
        done
    fi
    stop_daemon "$dir/slurmd.pid"
    stop_daemon "$dir/slurmctld.pid"
    stop_daemon "$dir/munge/pid"
    ;;
esac
