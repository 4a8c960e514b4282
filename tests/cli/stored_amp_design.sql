insert into files (id, path, hash, compiled) values (2, '/lib/amp.va', '0123456789abcdef0123456789abcdef', 1);
insert into natures (fileid, name, body) values (2, 'Voltage', '
start_nature Voltage
loc 12 /lib/disciplines.vams
abstol 1.0000000000000000e-06
access V
units V
idt_nature Flux
ddt_nature 
string_attrib 0
real_attrib 0
end_nature
');
insert into natures (fileid, name, body) values (2, 'Current', '
start_nature Current
loc 20 /lib/disciplines.vams
abstol 9.9999999999999998e-13
access I
units A
idt_nature Charge
ddt_nature 
string_attrib 0
real_attrib 0
end_nature
');
insert into disciplines (fileid, name, body) values (2, 'electrical', 'start_discipline electrical
loc 30 /lib/disciplines.vams
domain CONTINUOUS_DOMAIN
poten_nature Voltage
flow_nature Current
end_discipline
');
insert into modules (id, name, fileid, structure, analog_code, compiled, secured) values (7, 'amp', 2, 'module amp _module_amp

"/lib/amp.va"
flags 3 0 0 1 0 0 
allocs 0 0 0 0 0 0 
attrs 

params 2
0 p1 gain VLX_REAL_PARAM_TYPE 0 S (_default r{2.0})
1 p0 $mfactor VLX_REAL_PARAM_TYPE 1 S (_default r{1.0})

param_dependency 0

aliasparams 0


oomr_param 0


oomr_net 0


defparams 0


structural_params 0


structural_cond_ctrl_params 0


structural_cond_ctrl_exprs 0


static_check

static_check_end


ext_conn 2
0 extName=in t0
1 extName=out t1


inh_conn 0



vectors 0
state_vars 0

reg_vars 0

vector_regs

ports 2
t0 in 1 0 1 1 scalar
t1 out 2 0 1 1 scalar


nodes 0

vector_concats 0

grounds 0


disciplines 2
in t0 electrical
out t1 electrical

ext_disciplines 0


funcdefs 0


children 0



generate_region

end_generate_region

endmodule amp _module_amp
', 'enum _RealParam__module_amp_E {
    gain=0, /* gain */
    _mfactor=1, /* $mfactor */ 
    _CNT_rp__module_amp
};

enum _IntParam__module_amp_E {
    _CNT_ip__module_amp
};

enum _RealArrayParam__module_amp_E {
    _CNT_arp__module_amp
};

enum _IntArrayParam__module_amp_E {
    _CNT_aip__module_amp
};

enum _StringParam__module_amp_E {
    _CNT_sp__module_amp
};

static void registerCallbacks(VLX_ModuleDescriptor* pMD)
{
    (void)pMD;
}
', 1, 0);
