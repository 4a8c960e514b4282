=== declared
$angle  $angle  $angle  _id3
  parameter: REAL_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

$hflip  $hflip  $hflip  _id4
  parameter: INT_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

$mfactor  $mfactor  $mfactor  _id2
  parameter: REAL_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

$vflip  $vflip  $vflip  _id5
  parameter: INT_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

$xposition  $xposition  $xposition  _id6
  parameter: REAL_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

$yposition  $yposition  $yposition  _id7
  parameter: REAL_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

a  a  a  _id0
  port: SCALAR_PORT  DomainDef:0  NetType:CONTINUOUS_NET
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

b  b  b  _id1
  port: SCALAR_PORT  DomainDef:0  NetType:CONTINUOUS_NET
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

r  r  r  _id8
  parameter: REAL_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

x  x  x  _id9
  variable: REAL_VAR  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

y  y  y  _id10
  variable: REAL_VAR  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

branches:
=== checked
$angle  $angle  $angle  _id3
  parameter: REAL_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

$hflip  $hflip  $hflip  _id4
  parameter: INT_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

$mfactor  $mfactor  $mfactor  _id2
  parameter: REAL_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

$vflip  $vflip  $vflip  _id5
  parameter: INT_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

$xposition  $xposition  $xposition  _id6
  parameter: REAL_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

$yposition  $yposition  $yposition  _id7
  parameter: REAL_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

_ub_a_b  _ub_a_b  _ub_a_b  _id11
  branch: SCALAR_BRANCH  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

a  a  a  _id0
  port: SCALAR_PORT  DomainDef:0  NetType:CONTINUOUS_NET
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

b  b  b  _id1
  port: SCALAR_PORT  DomainDef:0  NetType:CONTINUOUS_NET
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

r  r  r  _id8
  parameter: REAL_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:1  digRef:0  childRef:0  event:0  hidden:0

x  x  x  _id9
  variable: REAL_VAR  DomainDef:1  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:1  digRef:0  childRef:0  event:0  hidden:0

y  y  y  _id10
  variable: REAL_VAR  DomainDef:1  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:1  digRef:0  childRef:0  event:0  hidden:0

branches:
  /* This branch is not among the declared records; it first appears at this stage and takes _id11,
     the next id after y. Records are listed by name and not by id, so it stands between the $
     names and a. The same stage marks r, x and y as used: anaRef goes from 0 to 1 and event from 1
     to 0. DomainDef also goes from 0 to 1 for x and y, but stays 0 for the parameter r. Ports and
     $ parameters keep their declared flags. */
  _ub_a_b (a, b) index 0 resistance -1 contributions 1 potential-probed flow
=== with its derivatives
$angle  $angle  $angle  _id3
  parameter: REAL_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

$hflip  $hflip  $hflip  _id4
  parameter: INT_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

$mfactor  $mfactor  $mfactor  _id2
  parameter: REAL_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

$vflip  $vflip  $vflip  _id5
  parameter: INT_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

$xposition  $xposition  $xposition  _id6
  parameter: REAL_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

$yposition  $yposition  $yposition  _id7
  parameter: REAL_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

_ub_a_b  _ub_a_b  _ub_a_b  _id11
  branch: SCALAR_BRANCH  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

a  a  a  _id0
  port: SCALAR_PORT  DomainDef:0  NetType:CONTINUOUS_NET
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

b  b  b  _id1
  port: SCALAR_PORT  DomainDef:0  NetType:CONTINUOUS_NET
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

r  r  r  _id8
  parameter: REAL_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:1  digRef:0  childRef:0  event:0  hidden:0

x  x  x  _id9
  variable: REAL_VAR  DomainDef:1  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:1  digRef:0  childRef:0  event:0  hidden:0

y  y  y  _id10
  variable: REAL_VAR  DomainDef:1  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:1  digRef:0  childRef:0  event:0  hidden:0

branches:
  /* The resistance field moves from -1 to 1 at this stage, and that is the one difference from the
     checked snapshot; the symbol records are repeated without change. A step that reads this field
     therefore depends on the order of stages: placed before this one, it would still see -1.
     Index, contribution count and flow kind were already settled when the branch was checked. */
  _ub_a_b (a, b) index 0 resistance 1 contributions 1 potential-probed flow
=== completed
$angle  $angle  $angle  _id3
  parameter: REAL_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

$hflip  $hflip  $hflip  _id4
  parameter: INT_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

$mfactor  $mfactor  $mfactor  _id2
  parameter: REAL_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

$vflip  $vflip  $vflip  _id5
  parameter: INT_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

$xposition  $xposition  $xposition  _id6
  parameter: REAL_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

$yposition  $yposition  $yposition  _id7
  parameter: REAL_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

_ub_a_b  _ub_a_b  _ub_a_b  _id11
  branch: SCALAR_BRANCH  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

a  a  a  _id0
  port: SCALAR_PORT  DomainDef:0  NetType:CONTINUOUS_NET
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

b  b  b  _id1
  port: SCALAR_PORT  DomainDef:0  NetType:CONTINUOUS_NET
  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0

r  r  r  _id8
  parameter: REAL_PARAM  DomainDef:0  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:1  digRef:0  childRef:0  event:0  hidden:0

x  x  x  _id9
  variable: REAL_VAR  DomainDef:1  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:1  digRef:0  childRef:0  event:0  hidden:0

y  y  y  _id10
  variable: REAL_VAR  DomainDef:1  NetType:UNSPECIFIED_TYPE
  DigID:  anaRef:1  digRef:0  childRef:0  event:0  hidden:0

branches:
  /* Completion leaves the symbol records and this line as they were after the derivatives stage.
     The summary that follows can be checked against them. One branch is numbered, and it holds
     index 0. The 7 given-flag bits equal the number of parameter records: six $ names and r. The 2
     variables in the cache plan equal the number of variable records, x and y. The path census
     finds no potential on some paths and the kind census no switches, which fits a branch listed
     as flow. */
  _ub_a_b (a, b) index 0 resistance 1 contributions 1 potential-probed flow
=== handed on
block cache switch: setting yes time-varying no on yes
branch path census: branches 1 potential on some paths 0
branch numbering: numbered 1 probe branches 0
structural branches: permanently shorted 0 shorted at internal nodes 0
given-flag bits: bits 7 hierarchical 5
analog function order: callees first calls 0
memory state classes: initial variables 0 arrays 0 states 0
block cache plan: registered yes runs 2 caching 2 variables 2 dropped 0
eval-opt decision: decided no enabled no read values 0
branch kind census: bsource probes 0 switches 0
