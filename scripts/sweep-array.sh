#!/bin/bash
# One part of a sweep as a task of a Slurm job array; K, the number of parts, comes first:
#   sbatch --array=1-K sweep-array.sh K SIVRAK-CLI-OPTIONS... STEPS...
# K is given rather than read from the array: a task run again alone (--array=N) is an array
# of one task.
#SBATCH --cpus-per-task=4
#SBATCH --output=part-%a.csv
#SBATCH --error=part-%a.err
set -eu
parts=$1
shift
exec sivrak-cli --threads "${SLURM_CPUS_PER_TASK:-1}" --part "$SLURM_ARRAY_TASK_ID/$parts" "$@"
